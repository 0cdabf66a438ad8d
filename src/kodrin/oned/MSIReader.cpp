// MSI reading: a wide bar and a narrow space start the symbol, each digit is four bits (a wide
// bar and narrow space for 1, a narrow bar and wide space for 0), a narrow bar, wide space and
// narrow bar end it.
#include "kodrin/oned/MSIReader.h"

#include <algorithm>
#include <cstdint>

#include "kodrin/oned/RowResultPoints.h"

namespace Kodrin::OneD {

namespace {

// The bit strings toPattern gives for the digits 0..9 (each bit as 110 or 100).
constexpr int CHARACTER_ENCODINGS[10] = {2340, 2342, 2356, 2358, 2468, 2470, 2484, 2486, 3364, 3366};
constexpr int doubleAndCrossSum[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};

// The ratio of the wide to the narrow element of a start or end pair.
constexpr float MIN_RATIO = 1.5f;
constexpr float MAX_RATIO = 5.0f;

int indexOfEncoding(int pattern) {
  return OneDReader::indexOfPattern(CHARACTER_ENCODINGS, pattern);
}

bool ratioInRange(int wide, int narrow) {
  if (narrow <= 0) return false;
  const float ratio = static_cast<float>(wide) / static_cast<float>(narrow);
  return ratio >= MIN_RATIO && ratio <= MAX_RATIO;
}

}  // namespace

MSIReader::MSIReader(bool usingCheckDigit) : usingCheckDigit_(usingCheckDigit) {
  decodeRowResult_.reserve(20);
}

int MSIReader::toPattern(std::span<const int> counters) const {
  int pattern = 0;
  bool isBlack = true;
  for (int counter : counters) {
    const int bits = (std::int64_t{counter} << INTEGER_MATH_SHIFT) < averageCounterWidth_ ? 1 : 2;
    for (int b = 0; b < bits; ++b) pattern = ((pattern << 1) | (isBlack ? 1 : 0)) & 0xFFFFF;
    isBlack = !isBlack;
  }
  return pattern;
}

bool MSIReader::runsFitTheModule(std::span<const int> counters) const {
  // A wide run is two modules, 4/3 of the start pattern's average run; a run of more than about
  // four modules is a gap or some other mark that happened to classify as a wide element.
  for (int counter : counters)
    if ((std::int64_t{counter} << INTEGER_MATH_SHIFT) * 2 > averageCounterWidth_ * 5) return false;
  return true;
}

std::optional<std::array<int, 2>> MSIReader::findStartPattern(const BitArray& row, int from) {
  const int width = row.Size();
  int start = row.getNextSet(from);
  // Bar and space pairs; a pair that is not a wide bar and a narrow space moves the start past it.
  while (start < width) {
    const int barEnd = row.getNextUnset(start);
    if (barEnd >= width) return std::nullopt;
    const int spaceEnd = row.getNextSet(barEnd);
    if (spaceEnd >= width) return std::nullopt;
    const std::array<int, 2> pair{barEnd - start, spaceEnd - barEnd};
    if (ratioInRange(pair[0], pair[1])) {
      averageCounterWidth_ = ((std::int64_t{pair[0]} + pair[1]) << INTEGER_MATH_SHIFT) / 2;
      if (toPattern(pair) == 0b110 && row.isRange(std::max(0, start - (spaceEnd - start) / 2), start, false))
        return std::array<int, 2>{start, spaceEnd};
    }
    start = spaceEnd;
  }
  return std::nullopt;
}

std::optional<std::array<int, 2>> MSIReader::findEndPattern(const BitArray& row, int offset) {
  std::array<int, 3> counters{};
  if (!recordPattern(row, offset, counters)) return std::nullopt;
  if (!ratioInRange(counters[1], counters[0])) return std::nullopt;
  if (toPattern(counters) != 0b1001) return std::nullopt;
  // Half the end pattern's width of white after it (as far as the row goes).
  const std::int64_t i = std::int64_t{offset} + counters[0] + counters[1] + counters[2];
  const std::int64_t quietEnd = std::min<std::int64_t>(row.Size() - 1, i + (i - offset) / 2);
  if (quietEnd > i && !row.isRange(static_cast<int>(i), static_cast<int>(quietEnd), false))
    return std::nullopt;
  return std::array<int, 2>{offset, static_cast<int>(i)};
}

std::shared_ptr<Result> MSIReader::decodeRow(int rowNumber, const BitArray& row,
                                             const DecodeHintsPtr& hints) {
  // A start pattern is only a bar and a space: when what follows one is no symbol, the next
  // start along the row may still begin one.
  int from = 0;
  while (auto start = findStartPattern(row, from)) {
    if (auto result = decodeFrom(rowNumber, row, *start, hints)) return result;
    from = (*start)[1];
  }
  return nullptr;
}

std::shared_ptr<Result> MSIReader::decodeFrom(int rowNumber, const BitArray& row,
                                              const std::array<int, 2>& startRange,
                                              const DecodeHintsPtr& hints) {
  counters_ = {};
  decodeRowResult_.clear();
  const auto* start = &startRange;
  // The start search set the module size from this pattern; later candidates set their own.
  averageCounterWidth_ = (std::int64_t{startRange[1] - startRange[0]} << INTEGER_MATH_SHIFT) / 2;

  int nextStart = row.getNextSet((*start)[1]);
  std::optional<std::array<int, 2>> end;
  while (!end) {
    const int digit = recordPattern(row, nextStart, counters_) ? indexOfEncoding(toPattern(counters_)) : -1;
    if (digit >= 0 && !runsFitTheModule(counters_)) return nullptr;
    if (digit < 0) {
      end = findEndPattern(row, nextStart);
      if (!end) return nullptr;
      break;
    }
    decodeRowResult_ += static_cast<char>('0' + digit);
    nextStart = row.getNextSet(
        static_cast<int>(nextStart + runLengthSum(counters_)));  // the eight runs lie inside the row
  }

  if (decodeRowResult_.size() < 3) return nullptr;
  if (usingCheckDigit_) {
    const std::string_view digits(decodeRowResult_);
    if (CalculateChecksumLuhn(digits.substr(0, digits.size() - 1)) + '0' != digits.back()) return nullptr;
  }

  const float left = static_cast<float>(std::int64_t{(*start)[0]} + (*start)[1]) / 2.0f;
  const float right = static_cast<float>(std::int64_t{(*end)[0]} + (*end)[1]) / 2.0f;
  auto points = rowResultPoints(left, right, rowNumber, hints);
  std::vector<std::uint8_t> rawBytes(decodeRowResult_.begin(), decodeRowResult_.end());
  return std::make_shared<Result>(decodeRowResult_, std::move(rawBytes), std::move(points),
                                  BarcodeFormat::MSI);
}

int MSIReader::CalculateChecksumLuhn(std::string_view number) {
  int sum = 0;
  const int length = static_cast<int>(number.size());
  // Digits at an odd distance from the end count as they are, the others doubled and cross-summed.
  for (int i = length - 1; i >= 0; --i) {
    const int digit = number[static_cast<std::size_t>(i)] - '0';
    if (digit < 0 || digit > 9) return -1;
    sum += (length - 1 - i) % 2 == 0 ? doubleAndCrossSum[digit] : digit;
  }
  return (10 - sum % 10) % 10;
}

}  // namespace Kodrin::OneD
