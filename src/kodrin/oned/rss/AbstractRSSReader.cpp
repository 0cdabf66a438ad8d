// The finder test, the finder lookup and the module-count corrections of the RSS readers.
#include "kodrin/oned/rss/AbstractRSSReader.h"

#include <algorithm>
#include <cstdint>

namespace Kodrin::OneD::RSS {

std::optional<int> AbstractRSSReader::parseFinderValue(std::span<const int> counters,
                                                       std::span<const std::array<int, 4>> finderPatterns) {
  return matchPattern(counters, finderPatterns, MAX_AVG_VARIANCE, MAX_INDIVIDUAL_VARIANCE,
                      PatternChoice::First);
}

int AbstractRSSReader::count(std::span<const int> array) noexcept {
  int total = 0;
  for (int a : array) total += a;
  return total;
}

// `errors` needs at least array.size() entries, and `array` must not be empty. The strict
// comparison keeps the earliest index, so errors {0.1, 0.4, 0.4, -0.2} increment element 1.
void AbstractRSSReader::increment(std::span<int> array, std::span<const float> errors) {
  std::size_t index = 0;
  float biggestError = errors[0];
  for (std::size_t i = 1; i < array.size(); ++i) {
    if (errors[i] > biggestError) {
      biggestError = errors[i];
      index = i;
    }
  }
  ++array[index];
}

// Same preconditions as increment. Errors {0.1, -0.3, 0.2, -0.3} decrement element 1, the first of
// the two smallest.
void AbstractRSSReader::decrement(std::span<int> array, std::span<const float> errors) {
  std::size_t index = 0;
  float smallestError = errors[0];
  for (std::size_t i = 1; i < array.size(); ++i) {
    if (errors[i] < smallestError) {
      smallestError = errors[i];
      index = i;
    }
  }
  --array[index];
}

bool AbstractRSSReader::isFinderPattern(std::span<const int> counters) {
  // The sums are taken in 64 bits so that four large run widths cannot overflow, and a zero sum is
  // refused before the division.
  const std::int64_t firstTwoSum = std::int64_t{counters[0]} + counters[1];
  const std::int64_t sum = firstTwoSum + counters[2] + counters[3];
  if (sum <= 0) return false;
  // The first two runs must make up about 0.79 to 0.89 of the total: {4, 4, 1, 1} gives 8 / 10 =
  // 0.8 and passes.
  const float ratio = static_cast<float>(firstTwoSum) / static_cast<float>(sum);
  if (ratio < MIN_FINDER_PATTERN_RATIO || ratio > MAX_FINDER_PATTERN_RATIO) return false;
  // The outer runs are much thinner, but no run may be ten times another.
  const auto [minCounter, maxCounter] = std::minmax_element(counters.begin(), counters.end());
  return std::int64_t{*minCounter} * 10 > *maxCounter;
}

bool AbstractRSSReader::toModuleCounts(float elementWidth, bool rejectOutliers) {
  for (std::size_t i = 0; i < dataCharacterCounters_.size(); ++i) {
    // The rounding error is value minus count, positive when the run is wider than its count;
    // increment and decrement rank elements by it. For example, 2.4 modules becomes 2 with error
    // 0.4, and 0.2 becomes 1 with error -0.8 unless rejectOutliers refuses it.
    const float value = static_cast<float>(dataCharacterCounters_[i]) / elementWidth;
    int moduleCount = static_cast<int>(value + 0.5f);  // round half up; value is at most 17
    if (moduleCount < 1) {
      if (rejectOutliers && value < 0.3f) return false;
      moduleCount = 1;
    } else if (moduleCount > 8) {
      if (rejectOutliers && value > 8.7f) return false;
      moduleCount = 8;
    }
    // Runs alternate between the two sides: run 5 goes to evenCounts_[2] and run 6 to
    // oddCounts_[3].
    const std::size_t offset = i / 2;
    if ((i & 1) == 0) {
      oddCounts_[offset] = moduleCount;
      oddRoundingErrors_[offset] = value - static_cast<float>(moduleCount);
    } else {
      evenCounts_[offset] = moduleCount;
      evenRoundingErrors_[offset] = value - static_cast<float>(moduleCount);
    }
  }
  return true;
}

bool AbstractRSSReader::applyAdjustment(int mismatch, bool oddParityBad, bool evenParityBad,
                                        bool incrementOdd, bool decrementOdd, bool incrementEven,
                                        bool decrementEven) {
  // The incoming flags are the caller's nudges for sums out of range, and these cases add the
  // parity nudges to them. A mismatch of more than one module cannot be mended.
  switch (mismatch) {
    case 1:  // one module too many: take it from the side whose parity is wrong
      if (oddParityBad) {
        if (evenParityBad) return false;
        decrementOdd = true;
      } else {
        if (!evenParityBad) return false;
        decrementEven = true;
      }
      break;
    case -1:  // one module too few
      if (oddParityBad) {
        if (evenParityBad) return false;
        incrementOdd = true;
      } else {
        if (!evenParityBad) return false;
        incrementEven = true;
      }
      break;
    case 0:  // the right total: both parities wrong means a module sits on the wrong side
      if (oddParityBad) {
        if (!evenParityBad) return false;
        // The module moves toward the smaller side: an odd sum of 5 and an even sum of 9 become 6
        // and 8.
        if (count(oddCounts_) < count(evenCounts_)) {
          incrementOdd = true;
          decrementEven = true;
        } else {
          decrementOdd = true;
          incrementEven = true;
        }
      } else if (evenParityBad) {
        return false;
      }
      break;
    default:
      return false;
  }
  // Asking one side to grow and shrink at once fails. Otherwise each side moves by at most one
  // module, at the element with the largest (grow) or smallest (shrink) rounding error.
  if (incrementOdd) {
    if (decrementOdd) return false;
    increment(oddCounts_, oddRoundingErrors_);
  }
  if (decrementOdd) decrement(oddCounts_, oddRoundingErrors_);
  if (incrementEven) {
    if (decrementEven) return false;
    increment(evenCounts_, evenRoundingErrors_);
  }
  if (decrementEven) decrement(evenCounts_, evenRoundingErrors_);
  return true;
}

}  // namespace Kodrin::OneD::RSS
