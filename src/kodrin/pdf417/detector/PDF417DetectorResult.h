// PDF417DetectorResult: the matrix searched (possibly turned by 180 degrees) and, per symbol
// found, its 8 corner points.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/ResultPoint.h"

namespace Kodrin::PDF417::Internal {

// Slots 0/1: top/bottom left edge of the start pattern; 4/5: its top/bottom right edge;
// 6/7: top/bottom left edge of the stop pattern; 2/3: its top/bottom right edge.
using SymbolVertices = std::array<std::optional<ResultPoint>, 8>;

struct PDF417DetectorResult {
  std::shared_ptr<const BitMatrix> Bits;
  std::vector<SymbolVertices> Points;
};

}  // namespace Kodrin::PDF417::Internal
