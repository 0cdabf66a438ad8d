// Small value types that encode hints carry: the public option enumerations and Dimension.
#pragma once

#include <cstdint>
#include <string>

#include "kodrin/core/Errors.h"

namespace Kodrin {

// Shape of a Data Matrix symbol.
enum class SymbolShapeHint : std::int32_t { FORCE_NONE = 0, FORCE_SQUARE = 1, FORCE_RECTANGLE = 2 };

namespace PDF417::Internal {
// PDF417 data compaction mode.
enum class Compaction : std::int32_t { AUTO = 0, TEXT = 1, BYTE = 2, NUMERIC = 3 };
}  // namespace PDF417::Internal
using PDF417::Internal::Compaction;

// PDF417 error-correction level.
enum class PDF417ErrorCorrectionLevel : std::int32_t { L0 = 0, L1, L2, L3, L4, L5, L6, L7, L8 };

// A width and height in modules (Data Matrix minimum and maximum sizes).
class Dimension {
 public:
  Dimension(int width, int height) : width_(width), height_(height) {
    if (width < 0 || height < 0) throw ArgumentException();
  }
  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }
  std::string ToString() const { return std::to_string(width_) + "x" + std::to_string(height_); }
  bool operator==(const Dimension&) const = default;
  std::int32_t GetHashCode() const noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(width_) * 32713u +
                                     static_cast<std::uint32_t>(height_));
  }

 private:
  int width_;
  int height_;
};

namespace PDF417::Internal {
// Minimum and maximum columns and rows of a PDF417 symbol; not range-checked on construction.
class Dimensions {
 public:
  Dimensions(int minCols, int maxCols, int minRows, int maxRows)
      : minCols_(minCols), maxCols_(maxCols), minRows_(minRows), maxRows_(maxRows) {}
  int MinCols() const noexcept { return minCols_; }
  int MaxCols() const noexcept { return maxCols_; }
  int MinRows() const noexcept { return minRows_; }
  int MaxRows() const noexcept { return maxRows_; }
  bool operator==(const Dimensions&) const = default;

 private:
  int minCols_, maxCols_, minRows_, maxRows_;
};
}  // namespace PDF417::Internal
using PDF417::Internal::Dimensions;

}  // namespace Kodrin
