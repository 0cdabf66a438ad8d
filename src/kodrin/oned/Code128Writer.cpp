// Code 128 encoding: code set C for runs of digits, set B otherwise, modulo-103 check symbol.
#include "kodrin/oned/Code128Writer.h"

#include <string_view>

#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"
#include "kodrin/oned/Code128Reader.h"

namespace Kodrin::OneD {

namespace {

constexpr int CODE_START_B = Code128Reader::CODE_START_B;
constexpr int CODE_START_C = Code128Reader::CODE_START_C;
constexpr int CODE_CODE_B = Code128Reader::CODE_CODE_B;
constexpr int CODE_CODE_C = Code128Reader::CODE_CODE_C;
constexpr int CODE_STOP = Code128Reader::CODE_STOP;

enum class CodeSet { NONE, B, C };

bool isDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

// True when `count` digits follow from `start`; an FNC1 between them is skipped, as it may stand
// inside a run of set C (GS1 data puts it between fields).
bool isDigits(std::u32string_view text, std::size_t start, std::size_t count) {
  std::size_t end = start + count;
  for (std::size_t i = start; i < end && i < text.size(); i++) {
    const char32_t c = text[i];
    if (!isDigit(c)) {
      if (c != Code128Writer::ESCAPE_FNC_1) return false;
      end++;
    }
  }
  return end <= text.size();
}

int functionValue(char32_t c) {
  switch (c) {
    case Code128Writer::ESCAPE_FNC_1:
      return Code128Reader::CODE_FNC_1;
    case Code128Writer::ESCAPE_FNC_2:
      return Code128Reader::CODE_FNC_2;
    case Code128Writer::ESCAPE_FNC_3:
      return Code128Reader::CODE_FNC_3;
    case Code128Writer::ESCAPE_FNC_4:
      return Code128Reader::CODE_FNC_4_B;
    default:
      return -1;
  }
}

}  // namespace

BitMatrix Code128Writer::encode(const std::string& contents, BarcodeFormat format, int width, int height,
                                const EncodeHints* hints) {
  const bool* force = hints ? hints->get<bool>(EncodeHintType::CODE128_FORCE_CODESET_B) : nullptr;
  forceCodesetB = force != nullptr && *force;
  return OneDimensionalCodeWriter::encode(contents, format, width, height, hints);
}

std::vector<bool> Code128Writer::encode(const std::string& contents) {
  const std::u32string text = toCodePoints(contents);
  const std::size_t length = text.size();
  if (length < 1 || length > 80)
    throw ArgumentException("Contents length should be between 1 and 80 characters, but got " +
                            std::to_string(length));
  for (char32_t c : text) {
    if (c < U' ' || c > U'~') {
      if (functionValue(c) < 0) throw ArgumentException(withCharacter("Bad character in input: ", c));
    }
  }

  std::vector<int> values;  // start, data, check and stop symbols
  values.reserve(2 * length + 3);
  std::size_t position = 0;
  CodeSet codeSet = CodeSet::NONE;
  int checkSum = 0;
  int checkWeight = 1;
  while (position < length) {
    const std::size_t requiredDigitCount = codeSet == CodeSet::C ? 2 : 4;
    CodeSet newCodeSet =
        !forceCodesetB && isDigits(text, position, requiredDigitCount) ? CodeSet::C : CodeSet::B;
    // An FNC1 right after the first digit of a pair would split it: such a digit goes in set B,
    // so every set C pair is two digits.
    if (newCodeSet == CodeSet::C && isDigit(text[position]) &&
        (position + 1 >= length || !isDigit(text[position + 1])))
      newCodeSet = CodeSet::B;

    int value;
    if (newCodeSet == codeSet) {
      const char32_t c = text[position];
      if (const int fnc = functionValue(c); fnc >= 0) {
        value = fnc;
      } else if (codeSet == CodeSet::B) {
        value = static_cast<int>(c) - ' ';
      } else {
        value = static_cast<int>(c - U'0') * 10 + static_cast<int>(text[position + 1] - U'0');
        position++;
      }
      position++;
    } else {
      if (codeSet == CodeSet::NONE)
        value = newCodeSet == CodeSet::B ? CODE_START_B : CODE_START_C;
      else
        value = newCodeSet == CodeSet::B ? CODE_CODE_B : CODE_CODE_C;
      codeSet = newCodeSet;
    }
    values.push_back(value);
    checkSum += value * checkWeight;
    // The start symbol and the first data symbol both weigh 1.
    if (position != 0) checkWeight++;
  }
  values.push_back(checkSum % 103);
  values.push_back(CODE_STOP);

  // Every pattern is 11 modules wide; the stop pattern's seventh run adds its final 2-module bar
  // (the other patterns' seventh run is 0 and writes nothing).
  const auto& patterns = Code128Reader::CODE_PATTERNS;
  std::int64_t codeWidth = 0;
  for (int value : values)
    for (int width : patterns[static_cast<std::size_t>(value)]) codeWidth += width;
  std::vector<bool> result = makeModules(codeWidth);
  int pos = 0;
  for (int value : values) pos += appendPattern(result, pos, patterns[static_cast<std::size_t>(value)], true);
  return result;
}

}  // namespace Kodrin::OneD
