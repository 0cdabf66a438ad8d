// PDF417 bit-stream decoding. Every step returns the next position, or -1 for a malformed
// stream, which fails the whole symbol: a truncated or unknown sequence is never reported as a
// shorter text.
#include "kodrin/pdf417/decoder/DecodedBitStreamParser.h"

#include <array>
#include <optional>
#include <vector>

#include "kodrin/common/CharacterSetECI.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/core/Utf8.h"
#include "kodrin/pdf417/Base900.h"
#include "kodrin/pdf417/PDF417ResultMetadata.h"

namespace Kodrin::PDF417::Internal {

namespace {

using P = DecodedBitStreamParser;

// Text compaction sub-mode characters (ISO/IEC 15438, table 2).
constexpr std::array<char, 29> PUNCT_CHARS = {';', '<',  '>',  '@', '[', '\\', ']', '_', '`', '~',
                                              '!', '\r', '\t', ',', ':', '\n', '-', '.', '$', '/',
                                              '"', '|',  '*',  '(', ')', '?',  '{', '}', '\''};
constexpr std::array<char, 25> MIXED_CHARS = {'0', '1', '2',  '3',  '4', '5', '6', '7', '8',
                                              '9', '&', '\r', '\t', ',', ':', '#', '-', '.',
                                              '$', '/', '+',  '%',  '*', '=', '^'};

constexpr int PL = 25, LL = 27, AS = 27, ML = 28, AL = 28, PS = 29, PAL = 29;

enum class Mode { ALPHA, LOWER, MIXED, PUNCT, ALPHA_SHIFT, PUNCT_SHIFT };

// The decoded message as bytes in the current character set, turned into UTF-8 text segment by
// segment whenever an ECI designator changes the set. Without ECI the bytes are ISO-8859-1, one
// character per byte.
class Output {
 public:
  void appendByte(int b) { pending_.push_back(static_cast<std::uint8_t>(b)); }
  void appendAscii(char c) { pending_.push_back(static_cast<std::uint8_t>(c)); }
  void appendAscii(const std::string& s) { pending_.insert(pending_.end(), s.begin(), s.end()); }
  void switchEci(int eci) {
    const auto charset = Common::CharacterSetECI::getCharacterSetECIByValue(eci);
    if (!charset) return;  // an ECI that names no character set leaves the bytes as they are
    flush();
    charset_ = charset->EncodingName();
  }
  std::string finish() {
    flush();
    return std::move(text_);
  }

 private:
  void flush() {
    if (pending_.empty()) return;
    if (auto decoded = Common::CharacterSets::decode(pending_, charset_)) {
      text_ += *decoded;
    } else {
      for (auto b : pending_) appendUtf8(text_, b);
    }
    pending_.clear();
  }

  std::string charset_ = "ISO-8859-1";
  std::vector<std::uint8_t> pending_;
  std::string text_;
};

bool isByteRunTerminator(int code) {
  switch (code) {
    case P::TEXT_COMPACTION_MODE_LATCH:
    case P::BYTE_COMPACTION_MODE_LATCH:
    case P::NUMERIC_COMPACTION_MODE_LATCH:
    case P::BYTE_COMPACTION_MODE_LATCH_6:
    case P::BEGIN_MACRO_PDF417_CONTROL_BLOCK:
    case P::BEGIN_MACRO_PDF417_OPTIONAL_FIELD:
    case P::MACRO_PDF417_TERMINATOR:
    case P::ECI_USER_DEFINED:
    case P::ECI_GENERAL_PURPOSE:
    case P::ECI_CHARSET:
      return true;
    default:
      return false;
  }
}

// The number under a numeric group with its leading '1' dropped; nullopt when the group's value
// does not start with 1 (which every encoder writes first) or there is no group at all.
std::optional<std::string> decodeBase900toBase10(std::span<const int> values) {
  if (values.empty()) return std::nullopt;
  std::string text = base900ToDecimal(values);
  if (text.empty() || text[0] != '1') return std::nullopt;
  return text.substr(1);
}

// Reads an ECI designator whose codeword is at codeIndex - 1; returns the next position.
int eciDesignator(std::span<const int> codewords, int code, int codeIndex, Output& out) {
  const int length = codewords[0];
  switch (code) {
    case P::ECI_CHARSET:
      if (codeIndex >= length) return -1;
      out.switchEci(codewords[static_cast<std::size_t>(codeIndex)]);
      return codeIndex + 1;
    case P::ECI_GENERAL_PURPOSE:  // two codewords of general-purpose ECI: no character set
      return codeIndex + 2 <= length ? codeIndex + 2 : -1;
    default:  // ECI_USER_DEFINED: one codeword
      return codeIndex + 1 <= length ? codeIndex + 1 : -1;
  }
}

// The sub-mode machine of text compaction over the values collected by textCompaction. A value
// of 900 is a latch back to Alpha, 913 carries a shifted byte and 927 an ECI number in `bytes`.
bool decodeTextCompaction(const std::vector<int>& values, const std::vector<int>& bytes, Output& out) {
  Mode subMode = Mode::ALPHA;
  Mode priorToShiftMode = Mode::ALPHA;
  for (std::size_t i = 0; i < values.size(); i++) {
    const int v = values[i];
    if (v == P::ECI_CHARSET) {
      out.switchEci(bytes[i]);
      continue;
    }
    if (v == P::TEXT_COMPACTION_MODE_LATCH) {
      subMode = Mode::ALPHA;
      continue;
    }
    if (v == P::MODE_SHIFT_TO_BYTE_COMPACTION_MODE) {
      if (bytes[i] > 255) return false;
      if (subMode == Mode::ALPHA_SHIFT) {
        subMode = priorToShiftMode;  // ignored, as a shifted Alpha value cannot be a byte
      } else {
        if (subMode == Mode::PUNCT_SHIFT) subMode = priorToShiftMode;
        out.appendByte(bytes[i]);
      }
      continue;
    }
    switch (subMode) {
      case Mode::ALPHA:
      case Mode::LOWER:
        if (v < 26) {
          out.appendAscii(static_cast<char>((subMode == Mode::ALPHA ? 'A' : 'a') + v));
        } else if (v == 26) {
          out.appendAscii(' ');
        } else if (v == LL && subMode == Mode::ALPHA) {
          subMode = Mode::LOWER;
        } else if (v == AS) {  // in Lower: shift to Alpha for one value
          priorToShiftMode = subMode;
          subMode = Mode::ALPHA_SHIFT;
        } else if (v == ML) {
          subMode = Mode::MIXED;
        } else {  // PS
          priorToShiftMode = subMode;
          subMode = Mode::PUNCT_SHIFT;
        }
        break;
      case Mode::MIXED:
        if (v < PL) {
          out.appendAscii(MIXED_CHARS[static_cast<std::size_t>(v)]);
        } else if (v == PL) {
          subMode = Mode::PUNCT;
        } else if (v == 26) {
          out.appendAscii(' ');
        } else if (v == LL) {
          subMode = Mode::LOWER;
        } else if (v == AL) {
          subMode = Mode::ALPHA;
        } else {  // PS
          priorToShiftMode = subMode;
          subMode = Mode::PUNCT_SHIFT;
        }
        break;
      case Mode::PUNCT:
        if (v < PAL) {
          out.appendAscii(PUNCT_CHARS[static_cast<std::size_t>(v)]);
        } else {
          subMode = Mode::ALPHA;
        }
        break;
      case Mode::ALPHA_SHIFT:
        subMode = priorToShiftMode;
        if (v < 26) {
          out.appendAscii(static_cast<char>('A' + v));
        } else if (v == 26) {
          out.appendAscii(' ');
        }
        break;
      case Mode::PUNCT_SHIFT:
        subMode = priorToShiftMode;
        if (v < PAL) {
          out.appendAscii(PUNCT_CHARS[static_cast<std::size_t>(v)]);
        } else {
          subMode = Mode::ALPHA;
        }
        break;
    }
  }
  return true;
}

// Text compaction from codeIndex: two sub-mode values per codeword until a codeword of another
// mode or the end of the data.
int textCompaction(std::span<const int> codewords, int codeIndex, Output& out) {
  const int length = codewords[0];
  std::vector<int> values;
  std::vector<int> bytes;
  auto push = [&](int value, int byte) {
    values.push_back(value);
    bytes.push_back(byte);
  };
  bool end = false;
  while (codeIndex < length && !end) {
    int code = codewords[static_cast<std::size_t>(codeIndex++)];
    if (code < P::TEXT_COMPACTION_MODE_LATCH) {
      push(code / 30, 0);
      push(code % 30, 0);
      continue;
    }
    switch (code) {
      case P::TEXT_COMPACTION_MODE_LATCH:
        push(code, 0);
        break;
      case P::MODE_SHIFT_TO_BYTE_COMPACTION_MODE:
        // The shifted byte is the next codeword; nothing beyond the array is read.
        if (codeIndex >= static_cast<int>(codewords.size())) return -1;
        push(code, codewords[static_cast<std::size_t>(codeIndex++)]);
        break;
      case P::ECI_CHARSET:
        if (codeIndex >= length) return -1;
        push(code, codewords[static_cast<std::size_t>(codeIndex++)]);
        break;
      case P::ECI_GENERAL_PURPOSE:
        codeIndex += 2;
        if (codeIndex > length) return -1;
        break;
      case P::ECI_USER_DEFINED:
        codeIndex += 1;
        if (codeIndex > length) return -1;
        break;
      case P::BYTE_COMPACTION_MODE_LATCH:
      case P::BYTE_COMPACTION_MODE_LATCH_6:
      case P::NUMERIC_COMPACTION_MODE_LATCH:
      case P::BEGIN_MACRO_PDF417_CONTROL_BLOCK:
      case P::BEGIN_MACRO_PDF417_OPTIONAL_FIELD:
      case P::MACRO_PDF417_TERMINATOR:
        codeIndex--;
        end = true;
        break;
      default:
        break;  // reserved codewords carry nothing
    }
  }
  if (!decodeTextCompaction(values, bytes, out)) return -1;
  return codeIndex;
}

void writeSixBytes(std::uint64_t value, Output& out) {
  for (int j = 0; j < 6; j++) out.appendByte(static_cast<int>((value >> (8 * (5 - j))) & 0xFFu));
}

// Byte compaction: 5 codewords carry 6 bytes in base 900; with 901 a final group of fewer than
// 6 bytes is written one byte per codeword.
int byteCompaction(int mode, std::span<const int> codewords, int codeIndex, Output& out) {
  const int length = codewords[0];
  constexpr std::uint64_t MAX_SIX_BYTES = std::uint64_t{1} << 48;
  if (mode == P::BYTE_COMPACTION_MODE_LATCH) {
    if (codeIndex >= length) return codeIndex;  // an empty run
    int count = 0;
    std::uint64_t value = 0;
    std::array<int, 6> group{};
    int nextCode = codewords[static_cast<std::size_t>(codeIndex++)];
    bool end = false;
    while (codeIndex < length && !end) {
      group[static_cast<std::size_t>(count++)] = nextCode;
      value = 900 * value + static_cast<std::uint64_t>(nextCode);
      nextCode = codewords[static_cast<std::size_t>(codeIndex++)];
      if (isByteRunTerminator(nextCode)) {
        codeIndex--;
        end = true;
      } else if (count == 5) {
        if (value >= MAX_SIX_BYTES) return -1;
        writeSixBytes(value, out);
        value = 0;
        count = 0;
      }
    }
    // At the end of the data the last codeword read still belongs to the run.
    if (codeIndex == length && nextCode < P::TEXT_COMPACTION_MODE_LATCH && !end)
      group[static_cast<std::size_t>(count++)] = nextCode;
    for (int i = 0; i < count; i++) {
      if (group[static_cast<std::size_t>(i)] > 255) return -1;
      out.appendByte(group[static_cast<std::size_t>(i)]);
    }
    return codeIndex;
  }
  // BYTE_COMPACTION_MODE_LATCH_6: only whole groups; codewords left over are dropped.
  int count = 0;
  std::uint64_t value = 0;
  bool end = false;
  while (codeIndex < length && !end) {
    const int code = codewords[static_cast<std::size_t>(codeIndex++)];
    if (code < P::TEXT_COMPACTION_MODE_LATCH) {
      count++;
      value = 900 * value + static_cast<std::uint64_t>(code);
    } else if (isByteRunTerminator(code)) {
      codeIndex--;
      end = true;
    }
    if (count == 5) {
      if (value >= MAX_SIX_BYTES) return -1;
      writeSixBytes(value, out);
      value = 0;
      count = 0;
    }
  }
  return codeIndex;
}

// Numeric compaction: groups of up to 15 codewords, each the base-900 form of "1" + digits.
int numericCompaction(std::span<const int> codewords, int codeIndex, Output& out) {
  const int length = codewords[0];
  std::vector<int> group;
  group.reserve(P::MAX_NUMERIC_CODEWORDS);
  bool end = false;
  while (codeIndex < length && !end) {
    const int code = codewords[static_cast<std::size_t>(codeIndex++)];
    if (codeIndex == length) end = true;
    if (code < P::TEXT_COMPACTION_MODE_LATCH) {
      group.push_back(code);
    } else if (code != P::NUMERIC_COMPACTION_MODE_LATCH && isByteRunTerminator(code)) {
      codeIndex--;
      end = true;
    }
    // A full group often ends right before a terminator (44 digits make 15 codewords), so a run
    // end with no values left is no group at all rather than an empty one.
    if (!group.empty() && (static_cast<int>(group.size()) == P::MAX_NUMERIC_CODEWORDS ||
                           code == P::NUMERIC_COMPACTION_MODE_LATCH || end)) {
      const auto digits = decodeBase900toBase10(group);
      if (!digits) return -1;
      out.appendAscii(*digits);
      group.clear();
    }
  }
  return codeIndex;
}

// The macro PDF417 control block: segment index, file id and the optional fields.
int decodeMacroBlock(std::span<const int> codewords, int codeIndex, PDF417ResultMetadata& metadata) {
  const int length = codewords[0];
  if (codeIndex + P::NUMBER_OF_SEQUENCE_CODEWORDS > length) return -1;
  const auto index = decodeBase900toBase10(
      codewords.subspan(static_cast<std::size_t>(codeIndex), P::NUMBER_OF_SEQUENCE_CODEWORDS));
  // "1" alone (an empty number) is not a segment index.
  if (!index || index->empty() || index->size() > 9) return -1;
  metadata.setSegmentIndex(std::stoi(*index));
  codeIndex += P::NUMBER_OF_SEQUENCE_CODEWORDS;

  Output fileId;
  codeIndex = textCompaction(codewords, codeIndex, fileId);
  if (codeIndex < 0) return -1;
  metadata.setFileId(fileId.finish());

  if (codeIndex >= static_cast<int>(codewords.size())) return -1;
  const int next = codewords[static_cast<std::size_t>(codeIndex)];
  if (next == P::BEGIN_MACRO_PDF417_OPTIONAL_FIELD) {
    codeIndex++;
    std::vector<int> optional;
    bool end = false;
    while (codeIndex < length && !end) {
      const int code = codewords[static_cast<std::size_t>(codeIndex++)];
      if (code < P::TEXT_COMPACTION_MODE_LATCH) {
        optional.push_back(code);
      } else if (code == P::MACRO_PDF417_TERMINATOR) {
        metadata.setIsLastSegment(true);
        end = true;
      } else {
        return -1;
      }
    }
    metadata.setOptionalData(std::move(optional));
  } else if (next == P::MACRO_PDF417_TERMINATOR) {
    metadata.setIsLastSegment(true);
    codeIndex++;
  }
  return codeIndex;
}

}  // namespace

std::shared_ptr<Common::DecoderResult> DecodedBitStreamParser::decode(std::span<const int> codewords,
                                                                      const std::string& ecLevel) {
  if (codewords.size() < 2) return nullptr;
  const int length = codewords[0];
  if (length < 1 || length > static_cast<int>(codewords.size())) return nullptr;
  Output out;
  auto metadata = std::make_shared<PDF417ResultMetadata>();
  int codeIndex = 1;
  // Every data codeword up to the length descriptor is read, the last one included (a symbol
  // of one data codeword, such as "AB", holds only that).
  while (codeIndex < length) {
    const int code = codewords[static_cast<std::size_t>(codeIndex++)];
    switch (code) {
      case TEXT_COMPACTION_MODE_LATCH:
        codeIndex = textCompaction(codewords, codeIndex, out);
        break;
      case BYTE_COMPACTION_MODE_LATCH:
      case BYTE_COMPACTION_MODE_LATCH_6:
        codeIndex = byteCompaction(code, codewords, codeIndex, out);
        break;
      case MODE_SHIFT_TO_BYTE_COMPACTION_MODE:
        // A shifted byte outside text compaction (text is the mode in effect at the start).
        if (codeIndex >= length || codewords[static_cast<std::size_t>(codeIndex)] > 255) return nullptr;
        out.appendByte(codewords[static_cast<std::size_t>(codeIndex++)]);
        break;
      case NUMERIC_COMPACTION_MODE_LATCH:
        codeIndex = numericCompaction(codewords, codeIndex, out);
        break;
      case ECI_CHARSET:
      case ECI_GENERAL_PURPOSE:
      case ECI_USER_DEFINED:
        codeIndex = eciDesignator(codewords, code, codeIndex, out);
        break;
      case BEGIN_MACRO_PDF417_CONTROL_BLOCK:
        codeIndex = decodeMacroBlock(codewords, codeIndex, *metadata);
        break;
      case BEGIN_MACRO_PDF417_OPTIONAL_FIELD:
      case MACRO_PDF417_TERMINATOR:
        return nullptr;  // only valid inside a control block
      default:
        // No initial latch: text compaction starts at this codeword itself.
        codeIndex = textCompaction(codewords, codeIndex - 1, out);
        break;
    }
    if (codeIndex < 0 || codeIndex > length) return nullptr;
  }
  std::string text = out.finish();
  if (text.empty()) return nullptr;
  auto result = std::make_shared<Common::DecoderResult>(std::nullopt, std::move(text), std::nullopt, ecLevel);
  result->setOther(std::shared_ptr<const PDF417ResultMetadata>(std::move(metadata)));
  return result;
}

}  // namespace Kodrin::PDF417::Internal
