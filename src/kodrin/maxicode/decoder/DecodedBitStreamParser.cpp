// MaxiCode data: the code sets A to E of ISO/IEC 16023 (table of code set characters) and the
// structured carrier message of modes 2 and 3.
#include "kodrin/maxicode/decoder/DecodedBitStreamParser.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kodrin/common/CharacterSetECI.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/core/Utf8.h"

namespace Kodrin::MaxiCode::Internal {

namespace {

using P = DecodedBitStreamParser;

using CodeSet = std::array<char32_t, 64>;

// set[at], set[at + 1], ... = first, first + 1, ... (`count` values).
constexpr void putRun(CodeSet& set, std::size_t at, char32_t first, int count) {
  for (int i = 0; i < count; ++i) set[at++] = first + static_cast<char32_t>(i);
}

// set[at], set[at + 1], ... = the characters given, in order.
constexpr void putChars(CodeSet& set, std::size_t at, std::u32string_view chars) {
  for (char32_t ch : chars) set[at++] = ch;
}
constexpr void putChars(CodeSet& set, std::size_t at, std::initializer_list<char32_t> chars) {
  for (char32_t ch : chars) set[at++] = ch;
}

// The code sets, one row of 64 per set, codeword value order (ISO/IEC 16023, code set table).
constexpr std::array<CodeSet, 5> makeSets() {
  std::array<CodeSet, 5> sets{};
  auto& a = sets[0];
  auto& b = sets[1];
  auto& e = sets[4];
  // Set A: capitals, digits and punctuation.
  a[0] = U'\n';
  putRun(a, 1, U'A', 26);
  putChars(a, 32, U" \uFFFC\"#$%&'()*+,-./");  // 32 .. 47
  putRun(a, 48, U'0', 10);
  putChars(a, 58, {U':', P::SHIFTB, P::SHIFTC, P::SHIFTD, P::SHIFTE, P::LATCHB});
  // Set B: lower case and the remaining ASCII punctuation.
  b[0] = U'`';
  putRun(b, 1, U'a', 26);
  putChars(b, 32, U"{\uFFFC}~\u007F;<=>?[\\]^_ ,./:@!|\uFFFC\uFFF5\uFFF6\uFFFC");  // 32 .. 58
  putChars(b, 59, {P::SHIFTA, P::SHIFTC, P::SHIFTD, P::SHIFTE, P::LATCHA});
  // Sets C, D and E share a layout: 27 consecutive codes from 0, 16 symbols from 32, 10
  // consecutive codes from 48 and six controls from 58. C: accented capitals and Latin-1
  // symbols; D: accented lower case and Latin-1 symbols; E: ASCII controls and the rest of Latin-1.
  struct LatinSet {
    char32_t first;
    std::u32string_view symbols;
    char32_t firstAt48;
    std::array<char32_t, 6> controls;
  };
  constexpr LatinSet latin[] = {
      {0xC0,
       U"\u00DB\u00DC\u00DD\u00DE\u00DF\u00AA\u00AC\u00B1\u00B2\u00B3\u00B5\u00B9\u00BA\u00BC\u00BD\u00BE",
       0x80,
       {P::LATCHA, U' ', P::LOCK, P::SHIFTD, P::SHIFTE, P::LATCHB}},
      {0xE0,
       U"\u00FB\u00FC\u00FD\u00FE\u00FF\u00A1\u00A8\u00AB\u00AF\u00B0\u00B4\u00B7\u00B8\u00BB\u00BF\u008A",
       0x8B,
       {P::LATCHA, U' ', P::SHIFTC, P::LOCK, P::SHIFTE, P::LATCHB}},
      {0x00,
       U"\u001C\u001D\u001E\u001F\u009F\u00A0\u00A2\u00A3\u00A4\u00A5\u00A6\u00A7\u00A9\u00AD\u00AE\u00B6",
       0x95,
       {P::LATCHA, U' ', P::SHIFTC, P::SHIFTD, P::LOCK, P::LATCHB}},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    CodeSet& set = sets[2 + i];
    putRun(set, 0, latin[i].first, 27);
    putChars(set, 32, latin[i].symbols);
    putRun(set, 48, latin[i].firstAt48, 10);
    putChars(set, 58, std::u32string_view(latin[i].controls.data(), latin[i].controls.size()));
  }
  putChars(e, 28, {P::PAD, P::PAD, 0x1B});
  // Common to all sets: ECI and NS everywhere, the separators FS, GS, RS in sets A to D.
  for (auto& set : sets) {
    set[27] = P::ECI;
    set[31] = P::NS;
  }
  for (int s = 0; s < 4; ++s) putChars(sets[s], 28, {P::FS, P::GS, P::RS});
  return sets;
}
constexpr auto SETS = makeSets();
static_assert(SETS[0][33] == P::PAD && SETS[0][47] == U'/' && SETS[1][47] == U' ' && SETS[1][54] == U'|' &&
              SETS[1][56] == P::TWOSHIFTA && SETS[1][58] == P::PAD && SETS[2][47] == 0xBE &&
              SETS[3][47] == 0x8A && SETS[4][34] == P::RS && SETS[4][47] == 0xB6);

// 1-based bit numbers over the data codewords, most significant first (ISO/IEC 16023, structured
// carrier message).
constexpr int POSTCODE_2[] = {33, 34, 35, 36, 25, 26, 27, 28, 29, 30, 19, 20, 21, 22, 23,
                              24, 13, 14, 15, 16, 17, 18, 7,  8,  9,  10, 11, 12, 1,  2};
constexpr int POSTCODE_2_LENGTH[] = {39, 40, 41, 42, 31, 32};
constexpr int POSTCODE_3[6][6] = {
    {39, 40, 41, 42, 31, 32}, {33, 34, 35, 36, 25, 26}, {27, 28, 29, 30, 19, 20},
    {21, 22, 23, 24, 13, 14}, {15, 16, 17, 18, 7, 8},   {9, 10, 11, 12, 1, 2},
};
constexpr int COUNTRY[] = {53, 54, 43, 44, 45, 46, 47, 48, 37, 38};
constexpr int SERVICE[] = {55, 56, 57, 58, 59, 60, 49, 50, 51, 52};

int getInt(std::span<const std::uint8_t> bytes, std::span<const int> x) {
  int val = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const int bit = x[i] - 1;
    if ((bytes[static_cast<std::size_t>(bit / 6)] >> (5 - bit % 6)) & 1) val |= 1 << (x.size() - i - 1);
  }
  return val;
}

std::u32string padded(int value, std::size_t digits) {
  std::string text = std::to_string(value);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return std::u32string(text.begin(), text.end());
}

// The characters of sb from `from` on read as the bytes of `charset` (they are all below 256, as
// code sets C to E give them; else they stay as they are).
void interpret(std::u32string& sb, std::size_t from, const std::string& charset) {
  if (charset.empty() || from >= sb.size()) return;
  std::vector<std::uint8_t> raw;
  raw.reserve(sb.size() - from);
  for (std::size_t k = from; k < sb.size(); ++k) {
    if (sb[k] > 0xFF) return;
    raw.push_back(static_cast<std::uint8_t>(sb[k]));
  }
  if (const auto text = Common::CharacterSets::decode(raw, charset)) {
    sb.resize(from);
    sb += toCodePoints(*text);
  }
}

std::u32string getMessage(std::span<const std::uint8_t> bytes, int start, int len) {
  std::u32string sb;
  sb.reserve(144);
  // The character set an ECI announced, and where its characters start.
  std::string charset;
  std::size_t charsetFrom = 0;
  int shift = -1;
  int set = 0;
  int lastset = 0;
  const int end = start + len;
  for (int i = start; i < end; ++i) {
    const char32_t c = SETS[static_cast<std::size_t>(set)][bytes[static_cast<std::size_t>(i)]];
    switch (c) {
      case P::LATCHA:
        set = 0;
        shift = -1;
        break;
      case P::LATCHB:
        set = 1;
        shift = -1;
        break;
      case P::SHIFTA:
      case P::SHIFTB:
      case P::SHIFTC:
      case P::SHIFTD:
      case P::SHIFTE:
        lastset = set;
        set = static_cast<int>(c - P::SHIFTA);
        shift = 1;
        break;
      case P::TWOSHIFTA:
        lastset = set;
        set = 0;
        shift = 2;
        break;
      case P::THREESHIFTA:
        lastset = set;
        set = 0;
        shift = 3;
        break;
      case P::NS: {
        // Nine digits in the next five codewords; a shortcut cut off by the message's end ends
        // the message there.
        if (i + 5 >= end) return sb;
        int nsval = 0;
        for (int k = 1; k <= 5; ++k) nsval = (nsval << 6) + bytes[static_cast<std::size_t>(i + k)];
        i += 5;
        sb += padded(nsval, 9);
        break;
      }
      case P::ECI: {
        // The assignment number in the next one to four codewords, the first's leading bits
        // giving their count: 0xxxxx (0-31), 10xxxx + 1 (to 1023), 110xxx + 2 (to 32767),
        // 1110xx + 3 (to 999999). The characters after it are bytes in its character set.
        const int first = i + 1 < end ? bytes[static_cast<std::size_t>(i + 1)] : 64;
        const int count = first < 32 ? 1 : first < 48 ? 2 : first < 56 ? 3 : first < 60 ? 4 : 0;
        if (count == 0 || i + count >= end) {
          sb += c;  // no number: kept as it stands
          break;
        }
        int value = first & (count == 1 ? 0x1F : count == 2 ? 0x0F : count == 3 ? 0x07 : 0x03);
        for (int k = 2; k <= count; ++k) value = (value << 6) | bytes[static_cast<std::size_t>(i + k)];
        i += count;
        interpret(sb, charsetFrom, charset);
        const auto eci = Common::CharacterSetECI::getCharacterSetECIByValue(value);
        charset = eci ? eci->EncodingName() : std::string();
        charsetFrom = sb.size();
        break;
      }
      case P::LOCK:
        shift = -1;
        break;
      default:
        sb += c;
    }
    if (shift-- == 0) set = lastset;
  }
  while (!sb.empty() && sb.back() == P::PAD) sb.pop_back();
  interpret(sb, charsetFrom, charset);
  return sb;
}

}  // namespace

char32_t DecodedBitStreamParser::codeSetCharacter(int set, int value) {
  if (set < 0 || set > 4 || value < 0 || value > 63) throw std::out_of_range("code set or codeword");
  return SETS[static_cast<std::size_t>(set)][static_cast<std::size_t>(value)];
}

std::shared_ptr<Common::DecoderResult> DecodedBitStreamParser::decode(std::span<const std::uint8_t> bytes,
                                                                      int mode) {
  const std::size_t needed = mode == 5 ? 78 : 94;
  if (bytes.size() < needed) return nullptr;
  for (std::size_t i = 0; i < needed; ++i)
    if (bytes[i] > 63) return nullptr;

  std::u32string result;
  switch (mode) {
    case 2:
    case 3: {
      std::u32string postcode;
      if (mode == 2) {
        const int pc = getInt(bytes, POSTCODE_2_LENGTH);
        // The postal code has at most ten digits.
        if (pc > 10) return nullptr;
        postcode = padded(getInt(bytes, POSTCODE_2), static_cast<std::size_t>(pc));
      } else {
        for (const auto& field : POSTCODE_3)
          postcode += SETS[0][static_cast<std::size_t>(getInt(bytes, field))];
      }
      const std::u32string country = padded(getInt(bytes, COUNTRY), 3);
      const std::u32string service = padded(getInt(bytes, SERVICE), 3);
      result = getMessage(bytes, 10, 84);
      const std::u32string header = postcode + GS + country + GS + service + GS;
      static constexpr std::u32string_view PREFIX = U"[)>\u001E01\u001D";
      if (result.starts_with(PREFIX)) {
        // The carrier fields go after the two-digit year that follows the header.
        if (result.size() < 9) return nullptr;
        result.insert(9, header);
      } else {
        result.insert(0, header);
      }
      break;
    }
    case 4:
      result = getMessage(bytes, 1, 93);
      break;
    case 5:
      result = getMessage(bytes, 1, 77);
      break;
    default:
      break;
  }
  return std::make_shared<Common::DecoderResult>(
      std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(needed)),
      toUtf8(result), std::nullopt, std::to_string(mode));
}

}  // namespace Kodrin::MaxiCode::Internal
