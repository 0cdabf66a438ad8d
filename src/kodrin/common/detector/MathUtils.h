// Small numeric helpers shared by the detectors: coordinate rounding and point distances.
#pragma once

#include <cmath>
#include <cstdint>

#include "kodrin/core/Checked.h"

namespace Kodrin::Common::Detector {

class MathUtils final {
 public:
  MathUtils() = delete;

  // d + 0.5 in single precision, truncated toward zero: meant for non-negative coordinates
  // (round(2.5) = 3, round(0.49) = 0; a negative d rounds toward zero). NaN and values beyond the
  // int range saturate (NaN to INT32_MIN), so the bounds check a caller applies next rejects them.
  static int round(float d) noexcept { return saturatingRound(d); }

  // Euclidean distance in single precision.
  static float distance(float aX, float aY, float bX, float bY) noexcept {
    float xDiff = aX - bX;
    float yDiff = aY - bY;
    return std::sqrt(xDiff * xDiff + yDiff * yDiff);
  }

  // Euclidean distance of integer points. The squares are summed in double, which is exact
  // wherever a 32-bit sum would be and stays correct for far-apart points where a 32-bit sum
  // would overflow.
  static float distance(int aX, int aY, int bX, int bY) noexcept {
    double xDiff = static_cast<double>(aX) - static_cast<double>(bX);
    double yDiff = static_cast<double>(aY) - static_cast<double>(bY);
    return static_cast<float>(std::sqrt(xDiff * xDiff + yDiff * yDiff));
  }
};

}  // namespace Kodrin::Common::Detector
