// How far a sequence of run lengths is from an ideal pattern of module widths: the measure with
// which the linear readers and the PDF417 start/stop search recognise bars.
#pragma once

#include <span>

namespace Kodrin::Common::Detector {

// Variances are integers in units of 1/256 of a module.
inline constexpr int PATTERN_VARIANCE_SHIFT = 8;
// What patternMatchVariance returns when the runs cannot match at all.
inline constexpr int PATTERN_NO_MATCH = 2147483647;

// The mean distance of the runs from the pattern scaled to their total length (in 1/256 of a
// module per pixel), or PATTERN_NO_MATCH when there is less than one pixel per module or one run
// is off by more than maxIndividualVariance. Only the first counters.size() widths of the pattern
// count. Computed in 64 bits so that very wide rows cannot overflow.
// IndexOutOfRangeException when the pattern is shorter than the counters.
int patternMatchVariance(std::span<const int> counters, std::span<const int> pattern,
                         int maxIndividualVariance);

}  // namespace Kodrin::Common::Detector
