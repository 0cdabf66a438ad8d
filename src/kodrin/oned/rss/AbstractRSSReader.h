// AbstractRSSReader: what the RSS-14 and RSS Expanded readers share — the finder-pattern test,
// the finder lookup, the work arrays of one data character and the nudging of module counts
// whose sum or parity came out wrong.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "kodrin/oned/OneDReader.h"

namespace Kodrin::OneD::RSS {

class AbstractRSSReader : public OneDReader {
 public:
  // 0.2 and 0.45 of a module in the 1/256 units of patternMatchVariance, truncated.
  static constexpr int MAX_AVG_VARIANCE = 51;
  static constexpr int MAX_INDIVIDUAL_VARIANCE = 115;
  static constexpr float MIN_FINDER_PATTERN_RATIO = 9.5f / 12.0f;
  static constexpr float MAX_FINDER_PATTERN_RATIO = 12.5f / 14.0f;

  // The index of the first pattern of `finderPatterns` the four counters match, or nullopt.
  static std::optional<int> parseFinderValue(std::span<const int> counters,
                                             std::span<const std::array<int, 4>> finderPatterns);
  static int count(std::span<const int> array) noexcept;
  // Adds one to the count with the largest rounding error (the first of equals).
  static void increment(std::span<int> array, std::span<const float> errors);
  // Takes one from the count with the smallest rounding error (the first of equals).
  static void decrement(std::span<int> array, std::span<const float> errors);
  // Whether four runs have the proportions of a finder's elements 2 to 5.
  static bool isFinderPattern(std::span<const int> counters);

 protected:
  std::array<int, 4>& getDecodeFinderCounters() noexcept { return decodeFinderCounters_; }
  std::array<int, 8>& getDataCharacterCounters() noexcept { return dataCharacterCounters_; }
  std::array<float, 4>& getOddRoundingErrors() noexcept { return oddRoundingErrors_; }
  std::array<float, 4>& getEvenRoundingErrors() noexcept { return evenRoundingErrors_; }
  std::array<int, 4>& getOddCounts() noexcept { return oddCounts_; }
  std::array<int, 4>& getEvenCounts() noexcept { return evenCounts_; }

  // Turns the eight runs of a character, elementWidth pixels per module, into module counts with
  // their rounding errors (even runs to the odd arrays, odd runs to the even arrays). A count is
  // clamped to 1..8 unless `rejectOutliers` is set, which rejects a run below 0.3 or above 8.7
  // modules instead. False when a run is rejected.
  bool toModuleCounts(float elementWidth, bool rejectOutliers);

  // The corrections both readers share once a character's counts are known: which side to nudge
  // for a module-count mismatch of -1, 0 or 1 given the parity each side must have. False when
  // the counts cannot be mended by one step per side.
  bool applyAdjustment(int mismatch, bool oddParityBad, bool evenParityBad, bool incrementOdd,
                       bool decrementOdd, bool incrementEven, bool decrementEven);

 private:
  std::array<int, 4> decodeFinderCounters_{};
  std::array<int, 8> dataCharacterCounters_{};
  std::array<float, 4> oddRoundingErrors_{};
  std::array<float, 4> evenRoundingErrors_{};
  std::array<int, 4> oddCounts_{};
  std::array<int, 4> evenCounts_{};
};

}  // namespace Kodrin::OneD::RSS
