// Code 39 reading: start asterisk with its quiet zone, narrow/wide classification of each
// character, trailing quiet zone, modulo-43 check and full-ASCII decoding.
#include "kodrin/oned/Code39Reader.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "kodrin/oned/Code39Tables.h"
#include "kodrin/oned/RowResultPoints.h"
#include "kodrin/oned/RunWindow.h"

namespace Kodrin::OneD {

using namespace Code39Tables;

namespace {

int indexOfEncoding(int pattern) {
  return OneDReader::indexOfPattern(CHARACTER_ENCODINGS, pattern);
}
std::int64_t sumOf(const std::array<int, 9>& counters) {
  return OneDReader::runLengthSum(counters);
}

}  // namespace

Code39Reader::Code39Reader(bool usingCheckDigit, bool extendedMode)
    : usingCheckDigit_(usingCheckDigit), extendedMode_(extendedMode) {
  decodeRowResult_.reserve(20);
}

int Code39Reader::toNarrowWidePattern(const std::array<int, 9>& counters) {
  int maxNarrowCounter = 0;
  int wideCounters = 0;
  do {
    // The narrowest run wider than the current narrow limit becomes the new limit.
    int minCounter = INT_MAX;
    for (int counter : counters)
      if (counter < minCounter && counter > maxNarrowCounter) minCounter = counter;
    maxNarrowCounter = minCounter;
    wideCounters = 0;
    std::int64_t totalWideCountersWidth = 0;
    int pattern = 0;
    for (std::size_t i = 0; i < counters.size(); ++i) {
      if (counters[i] > maxNarrowCounter) {
        pattern |= 1 << (8 - i);
        ++wideCounters;
        totalWideCountersWidth += counters[i];
      }
    }
    if (wideCounters == 3) {
      // No wide element may be as wide as the other two together.
      for (std::size_t i = 0; i < counters.size() && wideCounters > 0; ++i) {
        if (counters[i] > maxNarrowCounter) {
          --wideCounters;
          if (std::int64_t{counters[i]} * 2 >= totalWideCountersWidth) return -1;
        }
      }
      return pattern;
    }
  } while (wideCounters > 3);
  return -1;
}

std::optional<std::array<int, 2>> Code39Reader::findAsteriskPattern(const BitArray& row) {
  return findRunWindow(row, row.getNextSet(0), false, counters_, [&](int patternStart, int patternEnd) {
    // A quiet zone of half the pattern's width before it.
    return toNarrowWidePattern(counters_) == ASTERISK_ENCODING &&
           row.isRange(std::max(0, patternStart - (patternEnd - patternStart) / 2), patternStart, false);
  });
}

std::shared_ptr<Result> Code39Reader::decodeRow(int rowNumber, const BitArray& row,
                                                const DecodeHintsPtr& hints) {
  auto& counters = counters_;
  counters = {};
  decodeRowResult_.clear();
  auto& result = decodeRowResult_;

  auto start = findAsteriskPattern(row);
  if (!start) return nullptr;
  const int end = row.Size();
  int nextStart = row.getNextSet((*start)[1]);
  int lastStart = nextStart;
  char decodedChar = 0;
  do {
    if (!recordPattern(row, nextStart, counters)) return nullptr;
    const int pattern = toNarrowWidePattern(counters);
    if (pattern < 0) return nullptr;
    const int index = indexOfEncoding(pattern);
    if (index < 0) return nullptr;
    decodedChar = ALPHABET_STRING[static_cast<std::size_t>(index)];
    result += decodedChar;
    lastStart = nextStart;
    // recordPattern succeeded, so the nine runs lie inside the row.
    nextStart = row.getNextSet(static_cast<int>(nextStart + sumOf(counters)));
  } while (decodedChar != '*');
  result.pop_back();  // the stop character

  // Half the stop character's width of white after it, unless the row ends there.
  const std::int64_t lastPatternSize = sumOf(counters);
  const std::int64_t whiteSpaceAfterEnd = std::int64_t{nextStart} - lastStart - lastPatternSize;
  if (nextStart != end && whiteSpaceAfterEnd * 2 < lastPatternSize) return nullptr;

  bool useCheckDigit = usingCheckDigit_;
  bool useExtended = extendedMode_;
  bool relaxed = false;
  if (hints) {
    useCheckDigit = hints->getOr<bool>(DecodeHintType::ASSUME_CODE_39_CHECK_DIGIT, useCheckDigit);
    useExtended = hints->getOr<bool>(DecodeHintType::USE_CODE_39_EXTENDED_MODE, useExtended);
    relaxed = hints->getOr<bool>(DecodeHintType::RELAXED_CODE_39_EXTENDED_MODE, false);
  }

  // A symbol of only start and stop has no last character to check.
  if (useCheckDigit) {
    if (result.empty()) return nullptr;
    const std::size_t max = result.size() - 1;
    int total = 0;
    for (std::size_t i = 0; i < max; ++i) total += static_cast<int>(ALPHABET_STRING.find(result[i]));
    if (result[max] != ALPHABET_STRING[static_cast<std::size_t>(total % 43)]) return nullptr;
    result.pop_back();
  }
  if (result.empty()) return nullptr;

  std::string text;
  if (useExtended) {
    auto decoded = decodeExtended(result);
    if (decoded) {
      text = std::move(*decoded);
    } else if (relaxed) {
      text = result;
    } else {
      return nullptr;
    }
  } else {
    text = result;
  }

  const float left = static_cast<float>(std::int64_t{(*start)[1]} + (*start)[0]) / 2.0f;
  const float right = static_cast<float>(lastStart) + static_cast<float>(lastPatternSize) / 2.0f;
  auto points = rowResultPoints(left, right, rowNumber, hints);
  return std::make_shared<Result>(std::move(text), std::nullopt, std::move(points), BarcodeFormat::CODE_39);
}

std::optional<std::string> Code39Reader::decodeExtended(const std::string& encoded) {
  std::string decoded;
  decoded.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c != '+' && c != '$' && c != '%' && c != '/') {
      decoded += c;
      continue;
    }
    if (i + 1 >= encoded.size()) return std::nullopt;  // a shift with nothing to shift
    auto out = decodeShiftPair(c, encoded[++i]);
    if (!out) return std::nullopt;
    decoded += *out;
  }
  return decoded;
}

std::optional<char> Code39Reader::decodeShiftPair(char shift, char next) {
  int out = -1;
  switch (shift) {
    case '+':  // lower case
      if (next >= 'A' && next <= 'Z') out = next + 32;
      break;
    case '$':  // control characters 1 to 26
      if (next >= 'A' && next <= 'Z') out = next - 64;
      break;
    case '%':
      // ESC to US, the punctuation between the digits and the letters, and the rest of the 128
      // characters, as the full-ASCII table of the Code 39 standard assigns them.
      if (next >= 'A' && next <= 'E') {
        out = next - 38;
      } else if (next >= 'F' && next <= 'J') {
        out = next - 11;
      } else if (next >= 'K' && next <= 'O') {
        out = next + 16;  // [ \ ] ^ _
      } else if (next >= 'P' && next <= 'T') {
        out = next + 43;  // { | } ~ DEL
      } else if (next == 'U') {
        out = 0;
      } else if (next == 'V') {
        out = '@';
      } else if (next == 'W') {
        out = '`';
      } else if (next >= 'X' && next <= 'Z') {
        out = 127;
      }
      break;
    case '/':
      if (next >= 'A' && next <= 'O') {
        out = next - 32;
      } else if (next == 'Z') {
        out = ':';
      }
      break;
    default:
      break;
  }
  if (out < 0) return std::nullopt;
  return static_cast<char>(out);
}

}  // namespace Kodrin::OneD
