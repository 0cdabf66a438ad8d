// The fixed-point pattern variance shared by the bar readers.
#include "kodrin/common/detector/PatternVariance.h"

#include <algorithm>
#include <cstdint>

#include "kodrin/core/Errors.h"

namespace Kodrin::Common::Detector {

int patternMatchVariance(std::span<const int> counters, std::span<const int> pattern,
                         int maxIndividualVariance) {
  if (pattern.size() < counters.size()) throw IndexOutOfRangeException();
  std::int64_t total = 0;
  std::int64_t patternLength = 0;
  for (std::size_t i = 0; i < counters.size(); ++i) {
    total += counters[i];
    patternLength += pattern[i];
  }
  // Less than one pixel per module cannot be measured reliably.
  if (total < patternLength || patternLength <= 0) return PATTERN_NO_MATCH;

  // Fixed point with 8 fractional bits, in 64 bits: total << 8 overflows 32 bits past 2^23 pixels.
  const std::int64_t unitBarWidth = (total << PATTERN_VARIANCE_SHIFT) / patternLength;
  const std::int64_t maxVariance =
      (std::int64_t{maxIndividualVariance} * unitBarWidth) >> PATTERN_VARIANCE_SHIFT;

  std::int64_t totalVariance = 0;
  for (std::size_t x = 0; x < counters.size(); ++x) {
    const std::int64_t counter = std::int64_t{counters[x]} << PATTERN_VARIANCE_SHIFT;
    const std::int64_t scaledPattern = std::int64_t{pattern[x]} * unitBarWidth;
    const std::int64_t variance = counter > scaledPattern ? counter - scaledPattern : scaledPattern - counter;
    if (variance > maxVariance) return PATTERN_NO_MATCH;
    totalVariance += variance;
  }
  return static_cast<int>(std::min<std::int64_t>(totalVariance / total, PATTERN_NO_MATCH));
}

}  // namespace Kodrin::Common::Detector
