// High-level PDF417 encoding: choosing and writing the compaction modes.
#include "kodrin/pdf417/encoder/PDF417HighLevelEncoder.h"

#include <array>
#include <optional>

#include "kodrin/common/CharacterSetECI.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"
#include "kodrin/pdf417/Base900.h"

namespace Kodrin::PDF417::Internal {

namespace {

using E = PDF417HighLevelEncoder;

// The mixed and punctuation sub-modes of text compaction (ISO/IEC 15438, table 2); a 0 marks a
// value that is a mode switch, not a character.
constexpr std::array<char, 30> TEXT_MIXED_RAW = {'0', '1',  '2',  '3', '4', '5', '6', '7', '8', '9',
                                                 '&', '\r', '\t', ',', ':', '#', '-', '.', '$', '/',
                                                 '+', '%',  '*',  '=', '^', 0,   ' ', 0,   0,   0};
constexpr std::array<char, 30> TEXT_PUNCTUATION_RAW = {';', '<',  '>',  '@', '[', '\\', ']', '_', '`',  '~',
                                                       '!', '\r', '\t', ',', ':', '\n', '-', '.', '$',  '/',
                                                       '"', '|',  '*',  '(', ')', '?',  '{', '}', '\'', 0};

constexpr std::array<int, 128> inverse(const std::array<char, 30>& raw) {
  std::array<int, 128> table{};
  for (auto& v : table) v = -1;
  for (std::size_t i = 0; i < raw.size(); i++)
    if (raw[i] != 0) table[static_cast<std::size_t>(raw[i])] = static_cast<int>(i);
  return table;
}
constexpr std::array<int, 128> MIXED = inverse(TEXT_MIXED_RAW);
constexpr std::array<int, 128> PUNCTUATION = inverse(TEXT_PUNCTUATION_RAW);

bool isDigit(char32_t ch) {
  return ch >= '0' && ch <= '9';
}
bool isAlphaUpper(char32_t ch) {
  return ch == ' ' || (ch >= 'A' && ch <= 'Z');
}
bool isAlphaLower(char32_t ch) {
  return ch == ' ' || (ch >= 'a' && ch <= 'z');
}
bool isMixed(char32_t ch) {
  return ch < 128 && MIXED[ch] != -1;
}
bool isPunctuation(char32_t ch) {
  return ch < 128 && PUNCTUATION[ch] != -1;
}
bool isText(char32_t ch) {
  return ch == '\t' || ch == '\n' || ch == '\r' || (ch >= 32 && ch <= 126);
}

[[noreturn]] void nonEncodable(char32_t ch) {
  std::string message = "Non-encodable character detected: ";
  appendUtf8(message, ch);
  message += " (Unicode: " + std::to_string(static_cast<std::uint32_t>(ch)) + ")";
  throw WriterException(message);
}

// One character in the byte encoding (several bytes in a multi-byte set).
std::vector<std::uint8_t> charBytes(char32_t ch, std::string_view encoding) {
  std::string utf8;
  appendUtf8(utf8, ch);
  auto bytes = Common::CharacterSets::tryEncode(utf8, encoding);
  if (!bytes || bytes->empty()) nonEncodable(ch);
  return *bytes;
}

std::vector<std::uint8_t> toBytes(std::u32string_view msg, std::string_view encoding) {
  std::vector<std::uint8_t> bytes;
  for (char32_t ch : msg) {
    const auto b = charBytes(ch, encoding);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

// Sub-mode values of `count` characters from `startpos`, packed two per codeword (an odd last
// value padded with 29). Returns the sub-mode in effect afterwards.
int encodeText(std::u32string_view msg, std::size_t startpos, std::size_t count, std::vector<int>& sb,
               int initialSubmode) {
  std::vector<int> tmp;
  tmp.reserve(count);
  int submode = initialSubmode;
  std::size_t idx = 0;
  while (idx < count) {
    const char32_t ch = msg[startpos + idx];
    // A latch pushes its value and leaves idx alone: the character is encoded again in the new
    // sub-mode.
    auto latch = [&](int newSubmode, int value) {
      submode = newSubmode;
      tmp.push_back(value);
    };
    // One punctuation character by the punctuation shift (29).
    auto shiftPunctuation = [&] {
      if (!isPunctuation(ch)) nonEncodable(ch);
      tmp.push_back(29);
      tmp.push_back(PUNCTUATION[ch]);
    };
    switch (submode) {
      case E::SUBMODE_ALPHA:
      case E::SUBMODE_LOWER: {
        const bool lower = submode == E::SUBMODE_LOWER;
        if (lower ? isAlphaLower(ch) : isAlphaUpper(ch)) {
          tmp.push_back(ch == ' ' ? 26 : static_cast<int>(ch - (lower ? 'a' : 'A')));
        } else if (!lower && isAlphaLower(ch)) {
          latch(E::SUBMODE_LOWER, 27);
          continue;
        } else if (lower && isAlphaUpper(ch)) {  // one upper-case letter: a shift, not a latch
          tmp.push_back(27);
          tmp.push_back(static_cast<int>(ch - 'A'));
        } else if (isMixed(ch)) {
          latch(E::SUBMODE_MIXED, 28);
          continue;
        } else {
          shiftPunctuation();
        }
        break;
      }
      case E::SUBMODE_MIXED:
        if (isMixed(ch)) {
          tmp.push_back(MIXED[ch]);
        } else if (isAlphaUpper(ch)) {
          latch(E::SUBMODE_ALPHA, 28);
          continue;
        } else if (isAlphaLower(ch)) {
          latch(E::SUBMODE_LOWER, 27);
          continue;
        } else if (isPunctuation(ch) && idx + 1 < count && isPunctuation(msg[startpos + idx + 1])) {
          // Two punctuation characters in a row are cheaper with a latch.
          latch(E::SUBMODE_PUNCTUATION, 25);
          continue;
        } else {
          shiftPunctuation();
        }
        break;
      default:  // SUBMODE_PUNCTUATION
        if (isPunctuation(ch)) {
          tmp.push_back(PUNCTUATION[ch]);
        } else {
          latch(E::SUBMODE_ALPHA, 29);
          continue;
        }
        break;
    }
    idx++;
  }
  for (std::size_t i = 0; i + 1 < tmp.size(); i += 2) sb.push_back(tmp[i] * 30 + tmp[i + 1]);
  if (tmp.size() % 2 != 0) {
    sb.push_back(tmp.back() * 30 + 29);
    // The pad value latches Alpha when read in the punctuation sub-mode (elsewhere it is a
    // punctuation shift that the next value completes): what follows must know.
    if (submode == E::SUBMODE_PUNCTUATION) submode = E::SUBMODE_ALPHA;
  }
  return submode;
}

// 6 bytes become 5 base-900 codewords; the rest one codeword per byte. A single byte in text
// compaction is shifted in rather than latched to.
void encodeBinary(const std::vector<std::uint8_t>& bytes, int startmode, std::vector<int>& sb) {
  const std::size_t count = bytes.size();
  if (count == 1 && startmode == E::TEXT_COMPACTION)
    sb.push_back(E::SHIFT_TO_BYTE);
  else
    sb.push_back(count % 6 == 0 ? E::LATCH_TO_BYTE : E::LATCH_TO_BYTE_PADDED);
  std::size_t idx = 0;
  while (count - idx >= 6) {
    std::uint64_t t = 0;
    for (std::size_t i = 0; i < 6; i++) t = (t << 8) | bytes[idx + i];
    std::array<int, 5> chars{};
    for (auto& c : chars) {
      c = static_cast<int>(t % 900);
      t /= 900;
    }
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) sb.push_back(*it);
    idx += 6;
  }
  for (; idx < count; idx++) sb.push_back(bytes[idx]);
}

// Groups of up to 44 digits, each written as "1" + digits in base 900.
void encodeNumeric(std::u32string_view msg, std::size_t startpos, std::size_t count, std::vector<int>& sb) {
  std::size_t idx = 0;
  while (idx < count) {
    const std::size_t len = std::min<std::size_t>(44, count - idx);
    std::string part = "1";
    for (std::size_t i = 0; i < len; i++) {
      const char32_t ch = msg[startpos + idx + i];
      if (!isDigit(ch)) nonEncodable(ch);
      part += static_cast<char>(ch);
    }
    const auto digits = decimalToBase900(part);
    sb.insert(sb.end(), digits.begin(), digits.end());
    idx += len;
  }
}

std::size_t determineConsecutiveDigitCount(std::u32string_view msg, std::size_t startpos) {
  std::size_t count = 0;
  while (startpos + count < msg.size() && isDigit(msg[startpos + count])) count++;
  return count;
}

// Characters from startpos that text compaction should take: a run of 13 or more digits (better
// numeric) ends the count before it.
std::size_t determineConsecutiveTextCount(std::u32string_view msg, std::size_t startpos) {
  std::size_t idx = startpos;
  while (idx < msg.size()) {
    std::size_t numericCount = 0;
    while (numericCount < 13 && idx < msg.size() && isDigit(msg[idx])) {
      numericCount++;
      idx++;
    }
    if (numericCount >= 13) return idx - startpos - numericCount;
    if (numericCount > 0) continue;
    if (!isText(msg[idx])) break;
    idx++;
  }
  return idx - startpos;
}

// Characters from startpos for byte compaction: up to where 13 digits or 5 text characters
// start. Each taken character must exist in the byte encoding.
std::size_t determineConsecutiveBinaryCount(std::u32string_view msg, std::size_t startpos,
                                            std::string_view encoding) {
  std::size_t idx = startpos;
  while (idx < msg.size()) {
    std::size_t numericCount = 0;
    while (numericCount < 13 && idx + numericCount < msg.size() && isDigit(msg[idx + numericCount]))
      numericCount++;
    if (numericCount >= 13) return idx - startpos;
    std::size_t textCount = 0;
    while (textCount < 5 && idx + textCount < msg.size() && isText(msg[idx + textCount])) textCount++;
    if (textCount >= 5) return idx - startpos;
    charBytes(msg[idx], encoding);  // throws for a character the encoding lacks
    idx++;
  }
  return idx - startpos;
}

}  // namespace

void PDF417HighLevelEncoder::encodingECI(int eci, std::vector<int>& out) {
  if (eci >= 0 && eci < 900) {
    out.push_back(ECI_CHARSET);
    out.push_back(eci);
  } else if (eci >= 900 && eci < 810900) {
    out.push_back(ECI_GENERAL_PURPOSE);
    out.push_back(eci / 900 - 1);
    out.push_back(eci % 900);
  } else if (eci >= 810900 && eci < 811800) {
    out.push_back(ECI_USER_DEFINED);
    out.push_back(eci - 810900);
  } else {
    throw WriterException("ECI number not in valid range from 0..811799, but was " + std::to_string(eci));
  }
}

std::vector<int> PDF417HighLevelEncoder::encodeHighLevel(std::string_view message, Compaction compaction,
                                                         std::string_view encoding, bool disableEci) {
  const std::u32string msg = toCodePoints(message);
  std::vector<int> sb;
  sb.reserve(msg.size());

  const auto canonical = Common::CharacterSets::canonicalName(encoding);
  if (!canonical) throw WriterException("Unsupported character set: " + std::string(encoding));
  if (*canonical != DEFAULT_ENCODING && !disableEci) {
    // The ECI value of the character set under any of its names (Shift_JIS announces 20 as SJIS
    // does), the current value of the standard where it has several.
    if (const auto eci = Common::CharacterSetECI::valueForEncoding(encoding)) encodingECI(*eci, sb);
  }
  const std::string_view enc = *canonical;

  switch (compaction) {
    case Compaction::TEXT:
      encodeText(msg, 0, msg.size(), sb, SUBMODE_ALPHA);
      return sb;
    case Compaction::BYTE:
      encodeBinary(toBytes(msg, enc), BYTE_COMPACTION, sb);
      return sb;
    case Compaction::NUMERIC:
      sb.push_back(LATCH_TO_NUMERIC);
      encodeNumeric(msg, 0, msg.size(), sb);
      return sb;
    default:
      break;
  }

  std::size_t p = 0;
  int textSubMode = SUBMODE_ALPHA;
  int encodingMode = TEXT_COMPACTION;  // the mode in effect at the start of every symbol
  while (p < msg.size()) {
    const std::size_t n = determineConsecutiveDigitCount(msg, p);
    if (n >= 13) {
      sb.push_back(LATCH_TO_NUMERIC);
      encodingMode = NUMERIC_COMPACTION;
      textSubMode = SUBMODE_ALPHA;
      encodeNumeric(msg, p, n, sb);
      p += n;
      continue;
    }
    const std::size_t t = determineConsecutiveTextCount(msg, p);
    if (t >= 5 || n == msg.size()) {
      if (encodingMode != TEXT_COMPACTION) {
        sb.push_back(LATCH_TO_TEXT);
        encodingMode = TEXT_COMPACTION;
        textSubMode = SUBMODE_ALPHA;
      }
      textSubMode = encodeText(msg, p, t, sb, textSubMode);
      p += t;
      continue;
    }
    std::size_t b = determineConsecutiveBinaryCount(msg, p, enc);
    if (b == 0) b = 1;
    const auto bytes = toBytes(msg.substr(p, b), enc);
    if (bytes.size() == 1 && encodingMode == TEXT_COMPACTION) {
      encodeBinary(bytes, TEXT_COMPACTION, sb);  // shifted in; text compaction goes on
    } else {
      encodeBinary(bytes, encodingMode, sb);
      encodingMode = BYTE_COMPACTION;
      textSubMode = SUBMODE_ALPHA;
    }
    p += b;
  }
  return sb;
}

}  // namespace Kodrin::PDF417::Internal
