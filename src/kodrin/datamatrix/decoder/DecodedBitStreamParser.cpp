// Data Matrix bit-stream decoding, one function per encodation (ISO/IEC 16022, 5.2).
#include "kodrin/datamatrix/decoder/DecodedBitStreamParser.h"

#include <array>
#include <string>
#include <vector>

#include "kodrin/common/CharacterSetECI.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/core/BitSource.h"
#include "kodrin/core/Utf8.h"

namespace Kodrin::DataMatrix::Internal {

namespace {

enum class Mode {
  PAD_ENCODE,
  ASCII_ENCODE,
  C40_ENCODE,
  TEXT_ENCODE,
  ANSIX12_ENCODE,
  EDIFACT_ENCODE,
  BASE256_ENCODE
};

// ISO/IEC 16022, Tables 10 and 11 (C40 and Text character sets). Indices 0-2 of the basic sets
// are the shift codes and never appear in text.
constexpr std::array<char, 40> C40_BASIC_SET_CHARS = {
    '*', '*', '*', ' ', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F',
    'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'};
constexpr std::array<char, 27> C40_SHIFT2_SET_CHARS = {'!', '"', '#', '$', '%', '&',  '\'', '(', ')',
                                                       '*', '+', ',', '-', '.', '/',  ':',  ';', '<',
                                                       '=', '>', '?', '@', '[', '\\', ']',  '^', '_'};
constexpr std::array<char, 40> TEXT_BASIC_SET_CHARS = {
    '*', '*', '*', ' ', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f',
    'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z'};
// Shift 3 of Text: the grave accent, the capital letters, then { | } ~ DEL.
constexpr std::array<char, 32> TEXT_SHIFT3_SET_CHARS = {'`', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
                                                        'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U',
                                                        'V', 'W', 'X', 'Y', 'Z', '{', '|', '}', '~', 127};

constexpr std::uint8_t GS = 29;
constexpr std::uint8_t RS = 30;
constexpr std::uint8_t EOT = 4;

// The decoded bytes, kept per character set so an ECI designator changes how the bytes after it
// are read; joined into UTF-8 text at the end.
class Output {
 public:
  void append(std::uint8_t b) { current_.push_back(b); }
  void append(const char* s) {
    while (*s != 0) current_.push_back(static_cast<std::uint8_t>(*s++));
  }
  bool setCharset(std::string name) {
    flush();
    charset_ = std::move(name);
    return true;
  }
  std::optional<std::string> finish(const std::vector<std::uint8_t>& trailer) {
    current_.insert(current_.end(), trailer.begin(), trailer.end());
    flush();
    if (failed_) return std::nullopt;
    return text_;
  }

 private:
  void flush() {
    if (current_.empty()) return;
    if (charset_.empty()) {
      for (std::uint8_t b : current_) appendUtf8(text_, b);  // ISO-8859-1: byte value = code point
    } else if (auto decoded = Common::CharacterSets::decode(current_, charset_)) {
      text_ += *decoded;
    } else {
      failed_ = true;
    }
    current_.clear();
  }

  std::string charset_;  // empty: ISO-8859-1
  std::vector<std::uint8_t> current_;
  std::string text_;
  bool failed_ = false;
};

struct State {
  BitSource bits;
  Output out;
  std::vector<std::uint8_t> trailer;
  std::vector<std::vector<std::uint8_t>> byteSegments;
  int saSequence = -1;
  int saParity = -1;
};

int read8(BitSource& bits) {
  return static_cast<int>(bits.readBits(8));
}

// An ECI designator's value from its 1 to 3 codewords (ISO/IEC 16022, 5.4.1); -1 when truncated.
int readEciValue(BitSource& bits) {
  if (bits.available() < 8) return -1;
  const int c1 = read8(bits);
  if (c1 <= 127) return c1 - 1;
  if (bits.available() < 8) return -1;
  const int c2 = read8(bits);
  if (c1 <= 191) return (c1 - 128) * 254 + 127 + c2 - 1;
  if (bits.available() < 8) return -1;
  const int c3 = read8(bits);
  return (c1 - 192) * 64516 + 16383 + (c2 - 1) * 254 + c3 - 1;
}

// The next mode, or nullopt on an invalid codeword.
std::optional<Mode> decodeAsciiSegment(State& s, bool firstCodeword) {
  BitSource& bits = s.bits;
  bool upperShift = false;
  do {
    // Fewer than 8 bits cannot hold another codeword: the data ends here.
    if (bits.available() < 8) return Mode::PAD_ENCODE;
    int oneByte = read8(bits);
    if (oneByte == 0) return std::nullopt;
    if (oneByte <= 128) {  // ASCII data (ASCII value + 1)
      if (upperShift) oneByte += 128;
      s.out.append(static_cast<std::uint8_t>(oneByte - 1));
      return Mode::ASCII_ENCODE;
    }
    if (oneByte == 129) return Mode::PAD_ENCODE;
    if (oneByte <= 229) {  // two digits: 00-99 + 130
      const int value = oneByte - 130;
      s.out.append(static_cast<std::uint8_t>('0' + value / 10));
      s.out.append(static_cast<std::uint8_t>('0' + value % 10));
      continue;
    }
    switch (oneByte) {
      case 230:
        return Mode::C40_ENCODE;
      case 231:
        return Mode::BASE256_ENCODE;
      case 232:
        s.out.append(GS);
        break;  // FNC1
      case 233:
        // Structured append: symbol sequence, then a two-codeword file identification. It is
        // only valid as the first codeword; its three codewords are not text either way.
        if (!firstCodeword || bits.available() < 24) return std::nullopt;
        s.saSequence = read8(bits);
        s.saParity = (read8(bits) << 8) | read8(bits);
        break;
      case 234:
        break;  // reader programming: nothing to decode
      case 235:
        upperShift = true;
        break;
      case 236:
        s.out.append(
            "[)>\x1E"
            "05\x1D");
        s.trailer.insert(s.trailer.begin(), {RS, EOT});
        break;
      case 237:
        s.out.append(
            "[)>\x1E"
            "06\x1D");
        s.trailer.insert(s.trailer.begin(), {RS, EOT});
        break;
      case 238:
        return Mode::ANSIX12_ENCODE;
      case 239:
        return Mode::TEXT_ENCODE;
      case 240:
        return Mode::EDIFACT_ENCODE;
      case 241: {
        // ECI: its value codewords follow and are not data; the bytes after it use its set.
        const int value = readEciValue(bits);
        const auto eci = value < 0 ? nullptr : Common::CharacterSetECI::getCharacterSetECIByValue(value);
        if (!eci) return std::nullopt;
        s.out.setCharset(eci->EncodingName());
        break;
      }
      default:
        // 254 may end the data (an unlatch the encoder wrote before the end); any other value
        // from 242 up is undefined.
        if (oneByte != 254 || bits.available() != 0) return std::nullopt;
        break;
    }
    firstCodeword = false;
  } while (bits.available() > 0);
  return Mode::ASCII_ENCODE;
}

// The three values of a C40/Text/X12 codeword pair, or false when the pair is invalid.
bool parseTwoBytes(int firstByte, int secondByte, std::array<int, 3>& result) {
  const int fullBitValue = (firstByte << 8) + secondByte - 1;
  if (fullBitValue < 0) return false;
  result[0] = fullBitValue / 1600;
  result[1] = (fullBitValue % 1600) / 40;
  result[2] = fullBitValue % 40;
  return true;
}

// C40 and Text (ISO/IEC 16022, 5.2.5 and 5.2.6): three values per codeword pair, with shifts
// that span pairs. False on an invalid value.
bool decodeC40OrTextSegment(State& s, bool text) {
  BitSource& bits = s.bits;
  const auto& basicSet = text ? TEXT_BASIC_SET_CHARS : C40_BASIC_SET_CHARS;
  bool upperShift = false;
  int shift = 0;
  std::array<int, 3> cValues{};
  auto emit = [&](int c) {
    if (upperShift) {
      c += 128;
      upperShift = false;
    }
    s.out.append(static_cast<std::uint8_t>(c));
  };
  do {
    // One codeword left: it is an ASCII codeword, written without an unlatch.
    if (bits.available() < 16) return true;
    const int firstByte = read8(bits);
    if (firstByte == 254) return true;  // unlatch
    if (bits.available() < 8) return false;
    if (!parseTwoBytes(firstByte, read8(bits), cValues)) return false;

    for (int cValue : cValues) {
      switch (shift) {
        case 0:
          if (cValue < 3) {
            shift = cValue + 1;
          } else if (cValue < 40) {
            emit(static_cast<unsigned char>(basicSet[static_cast<std::size_t>(cValue)]));
          } else {
            return false;
          }
          break;
        case 1:
          emit(cValue);
          shift = 0;
          break;
        case 2:
          if (cValue < 27) {
            emit(static_cast<unsigned char>(C40_SHIFT2_SET_CHARS[static_cast<std::size_t>(cValue)]));
          } else if (cValue == 27) {
            s.out.append(GS);  // FNC1
          } else if (cValue == 30) {
            upperShift = true;
          } else {
            return false;
          }
          shift = 0;
          break;
        case 3:
          if (cValue >= 32) return false;
          emit(text ? static_cast<unsigned char>(TEXT_SHIFT3_SET_CHARS[static_cast<std::size_t>(cValue)])
                    : cValue + 96);
          shift = 0;
          break;
        default:
          return false;
      }
    }
  } while (bits.available() > 0);
  return true;
}

// ANSI X12 (ISO/IEC 16022, 5.2.7): CR * > space 0-9 A-Z, three per codeword pair.
bool decodeAnsiX12Segment(State& s) {
  BitSource& bits = s.bits;
  std::array<int, 3> cValues{};
  do {
    if (bits.available() < 16) return true;
    const int firstByte = read8(bits);
    if (firstByte == 254) return true;
    if (bits.available() < 8) return false;
    if (!parseTwoBytes(firstByte, read8(bits), cValues)) return false;
    for (int cValue : cValues) {
      if (cValue == 0) {
        s.out.append('\r');
      } else if (cValue == 1) {
        s.out.append('*');
      } else if (cValue == 2) {
        s.out.append('>');
      } else if (cValue == 3) {
        s.out.append(' ');
      } else if (cValue < 14) {
        s.out.append(static_cast<std::uint8_t>(cValue + 44));
      } else if (cValue < 40) {
        s.out.append(static_cast<std::uint8_t>(cValue + 51));
      } else {
        return false;
      }
    }
  } while (bits.available() > 0);
  return true;
}

// EDIFACT (ISO/IEC 16022, 5.2.8): four 6-bit values per three codewords; 31 unlatches. With two
// or fewer codewords left the segment ends without an unlatch and they are ASCII.
void decodeEdifactSegment(State& s) {
  BitSource& bits = s.bits;
  do {
    if (bits.available() <= 16) return;
    for (int i = 0; i < 4; i++) {
      int edifactValue = static_cast<int>(bits.readBits(6));
      if (edifactValue == 0x1F) {
        // Read the rest of the current byte and go back to ASCII.
        const int bitsLeft = 8 - bits.BitOffset();
        if (bitsLeft != 8 && bits.available() >= bitsLeft) bits.readBits(bitsLeft);
        return;
      }
      if ((edifactValue & 0x20) == 0) edifactValue |= 0x40;  // 64-94 are stored as 0-30
      s.out.append(static_cast<std::uint8_t>(edifactValue));
    }
  } while (bits.available() > 0);
}

// ISO/IEC 16022, Annex B.2: the 255-state algorithm that Base 256 codewords were randomised with;
// `position` is the codeword's 1-based position in the symbol.
int unrandomize255State(int randomizedBase256Codeword, int base256CodewordPosition) {
  const int pseudoRandomNumber = ((149 * base256CodewordPosition) % 255) + 1;
  const int tempVariable = randomizedBase256Codeword - pseudoRandomNumber;
  return tempVariable >= 0 ? tempVariable : tempVariable + 256;
}

// Base 256 (ISO/IEC 16022, 5.2.9): a length field (0: to the end of the symbol), then bytes.
bool decodeBase256Segment(State& s) {
  BitSource& bits = s.bits;
  int codewordPosition = 1 + bits.ByteOffset();
  if (bits.available() < 8) return false;
  const int d1 = unrandomize255State(read8(bits), codewordPosition++);
  int count;
  if (d1 == 0) {
    count = bits.available() / 8;
  } else if (d1 < 250) {
    count = d1;
  } else {
    if (bits.available() < 8) return false;
    count = 250 * (d1 - 249) + unrandomize255State(read8(bits), codewordPosition++);
  }
  if (count < 0) return false;

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  for (auto& b : bytes) {
    // A length beyond the data is a damaged or invalid symbol, not a shorter text.
    if (bits.available() < 8) return false;
    b = static_cast<std::uint8_t>(unrandomize255State(read8(bits), codewordPosition++));
  }
  for (std::uint8_t b : bytes) s.out.append(b);
  s.byteSegments.push_back(std::move(bytes));
  return true;
}

}  // namespace

std::shared_ptr<Common::DecoderResult> DecodedBitStreamParser::decode(std::span<const std::uint8_t> bytes) {
  State s{BitSource(bytes), {}, {}, {}};
  Mode mode = Mode::ASCII_ENCODE;
  bool first = true;
  while (mode != Mode::PAD_ENCODE && s.bits.available() > 0) {
    if (mode == Mode::ASCII_ENCODE) {
      const auto next = decodeAsciiSegment(s, first);
      if (!next) return nullptr;
      mode = *next;
    } else {
      bool ok = true;
      switch (mode) {
        case Mode::C40_ENCODE:
          ok = decodeC40OrTextSegment(s, false);
          break;
        case Mode::TEXT_ENCODE:
          ok = decodeC40OrTextSegment(s, true);
          break;
        case Mode::ANSIX12_ENCODE:
          ok = decodeAnsiX12Segment(s);
          break;
        case Mode::EDIFACT_ENCODE:
          decodeEdifactSegment(s);
          break;
        case Mode::BASE256_ENCODE:
          ok = decodeBase256Segment(s);
          break;
        default:
          return nullptr;
      }
      if (!ok) return nullptr;
      mode = Mode::ASCII_ENCODE;
    }
    first = false;
  }

  auto text = s.out.finish(s.trailer);
  if (!text) return nullptr;
  std::optional<Common::DecoderResult::Segments> segments;
  if (!s.byteSegments.empty()) segments = std::move(s.byteSegments);
  return std::make_shared<Common::DecoderResult>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                                 std::move(*text), std::move(segments), std::nullopt,
                                                 s.saSequence, s.saParity);
}

}  // namespace Kodrin::DataMatrix::Internal
