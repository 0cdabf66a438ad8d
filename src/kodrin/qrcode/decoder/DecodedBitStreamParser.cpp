// The QR Code bit stream: a mode indicator, a character count and the data of each segment,
// until the terminator or the end of the data codewords.
#include "kodrin/qrcode/decoder/DecodedBitStreamParser.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kodrin/common/CharacterSetECI.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/common/StringUtils.h"
#include "kodrin/core/BitSource.h"
#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/decoder/Mode.h"

namespace Kodrin::QrCode::Internal {

namespace {

using Common::CharacterSets;
using Common::StringUtils;
using Bytes = std::vector<std::uint8_t>;

// ISO/IEC 18004, table of the alphanumeric mode's 45 characters in value order.
constexpr std::string_view ALPHANUMERIC_CHARS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
constexpr int GB2312_SUBSET = 1;
constexpr char GROUP_SEPARATOR = '\x1D';

// Bytes in `encoding` appended to `result` as UTF-8; an unsupported name falls back to UTF-8.
bool appendDecoded(std::string& result, std::span<const std::uint8_t> bytes, std::string_view encoding) {
  auto text = CharacterSets::decode(bytes, encoding);
  if (!text) text = CharacterSets::decode(bytes, StringUtils::UTF8);
  if (!text) return false;
  result += *text;
  return true;
}

// A double-byte segment: each 13-bit value packs a two-byte code less `lowOffset` (for codes
// whose unpacked form is below `boundary`) or `highOffset`, as (high byte) * `radix` + (low byte).
struct DoubleByteForm {
  int radix;
  int boundary;
  int lowOffset;
  int highOffset;
  const char* encoding;
};

// Kanji: Shift_JIS 0x8140-0x9FFC less 0x8140 and 0xE040-0xEBBF less 0xC140, radix 0xC0.
constexpr DoubleByteForm KANJI_FORM = {0xC0, 0x1F00, 0x8140, 0xC140, StringUtils::SHIFT_JIS};
// Hanzi: GB 2312 rows A1-AA less 0xA1A1 and rows B0-FA less 0xA6A1, radix 0x60. Unpacked, the
// first region ends below 0x0A00 (row AA less A1) and the second starts there (row B0 less A6).
constexpr DoubleByteForm HANZI_FORM = {0x60, 0x0A00, 0xA1A1, 0xA6A1, StringUtils::GB2312};

bool decodeDoubleByteSegment(BitSource& bits, std::string& result, int count, const DoubleByteForm& form) {
  if (static_cast<std::int64_t>(count) * 13 > bits.available()) return false;
  Bytes buffer(static_cast<std::size_t>(2 * count));
  for (std::size_t offset = 0; offset < buffer.size(); offset += 2) {
    const int packed = static_cast<int>(bits.readBits(13));
    int twoBytes = ((packed / form.radix) << 8) | (packed % form.radix);
    twoBytes += twoBytes < form.boundary ? form.lowOffset : form.highOffset;
    buffer[offset] = static_cast<std::uint8_t>((twoBytes >> 8) & 0xFF);
    buffer[offset + 1] = static_cast<std::uint8_t>(twoBytes & 0xFF);
  }
  return appendDecoded(result, buffer, form.encoding);
}

bool decodeByteSegment(BitSource& bits, std::string& result, int count,
                       const Common::CharacterSetECI* currentCharacterSetECI,
                       std::vector<Bytes>& byteSegments, const DecodeHints* hints) {
  if (8 * static_cast<std::int64_t>(count) > bits.available()) return false;
  Bytes readBytes(static_cast<std::size_t>(count));
  for (auto& b : readBytes) b = static_cast<std::uint8_t>(bits.readBits(8));
  // Without an ECI designator the standard says ISO-8859-1, but encoders commonly write UTF-8 or
  // Shift_JIS without saying so; guess from the bytes (or take the caller's CHARACTER_SET).
  const std::string encoding = currentCharacterSetECI == nullptr
                                   ? StringUtils::guessEncoding(readBytes, hints)
                                   : currentCharacterSetECI->EncodingName();
  if (!appendDecoded(result, readBytes, encoding)) return false;
  byteSegments.push_back(std::move(readBytes));
  return true;
}

// False for a value beyond the 45 characters (a corrupt stream).
bool appendAlphanumericChar(std::string& result, std::uint32_t value) {
  if (value >= ALPHANUMERIC_CHARS.size()) return false;
  result += ALPHANUMERIC_CHARS[value];
  return true;
}

bool decodeAlphanumericSegment(BitSource& bits, std::string& result, int count, bool fc1InEffect) {
  // Pairs of characters in 11 bits, a last single one in 6.
  const std::size_t start = result.size();
  while (count > 1) {
    if (bits.available() < 11) return false;
    const std::uint32_t nextTwoCharsBits = bits.readBits(11);
    if (!appendAlphanumericChar(result, nextTwoCharsBits / 45) ||
        !appendAlphanumericChar(result, nextTwoCharsBits % 45))
      return false;
    count -= 2;
  }
  if (count == 1) {
    if (bits.available() < 6) return false;
    if (!appendAlphanumericChar(result, bits.readBits(6))) return false;
  }
  // In FNC1 mode "%" stands for the group separator and "%%" for a literal "%".
  if (fc1InEffect) {
    std::string processed;
    processed.reserve(result.size() - start);
    for (std::size_t i = start; i < result.size(); i++) {
      if (result[i] == '%') {
        if (i + 1 < result.size() && result[i + 1] == '%') {
          processed += '%';
          i++;  // the escaped second "%"
        } else {
          processed += GROUP_SEPARATOR;
        }
      } else {
        processed += result[i];
      }
    }
    result.replace(start, std::string::npos, processed);
  }
  return true;
}

bool decodeNumericSegment(BitSource& bits, std::string& result, int count) {
  // Groups of three digits in 10 bits, a last pair in 7, a last digit in 4.
  while (count >= 3) {
    if (bits.available() < 10) return false;
    const std::uint32_t threeDigitsBits = bits.readBits(10);
    if (threeDigitsBits >= 1000) return false;
    result += static_cast<char>('0' + threeDigitsBits / 100);
    result += static_cast<char>('0' + (threeDigitsBits / 10) % 10);
    result += static_cast<char>('0' + threeDigitsBits % 10);
    count -= 3;
  }
  if (count == 2) {
    if (bits.available() < 7) return false;
    const std::uint32_t twoDigitsBits = bits.readBits(7);
    if (twoDigitsBits >= 100) return false;
    result += static_cast<char>('0' + twoDigitsBits / 10);
    result += static_cast<char>('0' + twoDigitsBits % 10);
  } else if (count == 1) {
    if (bits.available() < 4) return false;
    const std::uint32_t digitBits = bits.readBits(4);
    if (digitBits >= 10) return false;
    result += static_cast<char>('0' + digitBits);
  }
  return true;
}

int parseECIValue(BitSource& bits) {
  const int firstByte = static_cast<int>(bits.readBits(8));
  if ((firstByte & 0x80) == 0) {
    return firstByte & 0x7F;
  }
  if ((firstByte & 0xC0) == 0x80) {
    const int secondByte = static_cast<int>(bits.readBits(8));
    return ((firstByte & 0x3F) << 8) | secondByte;
  }
  if ((firstByte & 0xE0) == 0xC0) {
    const int secondThirdBytes = static_cast<int>(bits.readBits(16));
    return ((firstByte & 0x1F) << 16) | secondThirdBytes;
  }
  throw ArgumentException("Bad ECI bits starting with byte " + std::to_string(firstByte));
}

// Every line break as CR LF: a lone LF or an existing CR LF both end up as CR LF.
std::string normalizeLineBreaks(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // CR LF -> LF first
    if (text[i] == '\n') result += '\r';
    result += text[i];
  }
  return result;
}

}  // namespace

std::shared_ptr<Common::DecoderResult> DecodedBitStreamParser::decode(std::span<const std::uint8_t> bytes,
                                                                      const Version& version,
                                                                      const ErrorCorrectionLevel* ecLevel,
                                                                      const DecodeHints* hints) {
  BitSource bits(bytes);
  std::string result;
  result.reserve(50);
  std::vector<Bytes> byteSegments;
  int symbolSequence = -1;
  int parityData = -1;

  try {
    std::shared_ptr<const Common::CharacterSetECI> currentCharacterSetECI;
    bool fc1InEffect = false;
    const Mode* mode = nullptr;
    do {
      if (bits.available() < 4) {
        // Fewer than four bits left: the terminator may be cut short at the end of the data.
        mode = &Mode::TERMINATOR;
      } else {
        mode = &Mode::forBits(static_cast<int>(bits.readBits(4)));
      }
      if (*mode == Mode::TERMINATOR) break;
      if (*mode == Mode::FNC1_FIRST_POSITION) {
        // GS1 data: only the meaning of "%" in alphanumeric segments changes.
        fc1InEffect = true;
      } else if (*mode == Mode::FNC1_SECOND_POSITION) {
        // An industry application: the indicator is followed by its 8-bit application indicator,
        // which is not data; read past it so the next mode indicator is read in its place.
        fc1InEffect = true;
        if (bits.available() < 8) return nullptr;
        bits.readBits(8);
      } else if (*mode == Mode::STRUCTURED_APPEND) {
        if (bits.available() < 16) return nullptr;
        // Position in the sequence and the parity of the whole message, for the metadata.
        symbolSequence = static_cast<int>(bits.readBits(8));
        parityData = static_cast<int>(bits.readBits(8));
      } else if (*mode == Mode::ECI) {
        const int value = parseECIValue(bits);
        currentCharacterSetECI = Common::CharacterSetECI::getCharacterSetECIByValue(value);
        if (currentCharacterSetECI == nullptr) return nullptr;
      } else if (*mode == Mode::HANZI) {
        // A 4-bit subset precedes the count; only GB 2312 (subset 1) is decoded.
        const int subset = static_cast<int>(bits.readBits(4));
        const int countHanzi = static_cast<int>(bits.readBits(mode->getCharacterCountBits(version)));
        if (subset == GB2312_SUBSET) {
          if (!decodeDoubleByteSegment(bits, result, countHanzi, HANZI_FORM)) return nullptr;
        }
      } else {
        const int count = static_cast<int>(bits.readBits(mode->getCharacterCountBits(version)));
        if (*mode == Mode::NUMERIC) {
          if (!decodeNumericSegment(bits, result, count)) return nullptr;
        } else if (*mode == Mode::ALPHANUMERIC) {
          if (!decodeAlphanumericSegment(bits, result, count, fc1InEffect)) return nullptr;
        } else if (*mode == Mode::BYTE) {
          if (!decodeByteSegment(bits, result, count, currentCharacterSetECI.get(), byteSegments, hints))
            return nullptr;
        } else if (*mode == Mode::KANJI) {
          if (!decodeDoubleByteSegment(bits, result, count, KANJI_FORM)) return nullptr;
        } else {
          return nullptr;
        }
      }
    } while (*mode != Mode::TERMINATOR);
  } catch (const ArgumentException&) {
    // Reading past the end, an invalid mode indicator or a bad ECI designator.
    return nullptr;
  }

  return std::make_shared<Common::DecoderResult>(
      Bytes(bytes.begin(), bytes.end()),
      hints != nullptr && hints->getOr<bool>(DecodeHintType::KEEP_LINE_BREAKS, false)
          ? std::move(result)
          : normalizeLineBreaks(result),
      byteSegments.empty() ? std::nullopt : std::optional<std::vector<Bytes>>(std::move(byteSegments)),
      ecLevel == nullptr ? std::nullopt : std::optional<std::string>(ecLevel->Name()), symbolSequence,
      parityData);
}

}  // namespace Kodrin::QrCode::Internal
