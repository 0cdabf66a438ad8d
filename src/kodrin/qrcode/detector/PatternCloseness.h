// The closeness test shared by finder and alignment pattern candidates: a sighting at row i,
// column j with module size moduleSize is the same pattern as one at (x, y) of size
// estimatedModuleSize when it lies within one module size on both axes and the sizes differ by at
// most one pixel or by at most the stored size.
#pragma once

#include <cmath>

namespace Kodrin::QrCode::Internal {

inline bool aboutEqualsPattern(float x, float y, float estimatedModuleSize, float moduleSize, float i,
                               float j) noexcept {
  if (std::abs(i - y) <= moduleSize && std::abs(j - x) <= moduleSize) {
    const float moduleSizeDiff = std::abs(moduleSize - estimatedModuleSize);
    return moduleSizeDiff <= 1.0f || moduleSizeDiff <= estimatedModuleSize;
  }
  return false;
}

}  // namespace Kodrin::QrCode::Internal
