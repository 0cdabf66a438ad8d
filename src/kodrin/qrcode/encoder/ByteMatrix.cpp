// The encoder's module grid.
#include "kodrin/qrcode/encoder/ByteMatrix.h"

#include <algorithm>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::QrCode::Internal {

// Cells start at 0 (light), not EMPTY; checkedSize vets width times height before the vector
// allocates.
ByteMatrix::ByteMatrix(int width, int height)
    : width_(width), height_(height), bytes_(checkedSize(width, height, 1, "ByteMatrix size"), 0) {}

void ByteMatrix::clear(std::uint8_t value) noexcept {
  std::fill(bytes_.begin(), bytes_.end(), value);
}

std::span<const std::uint8_t> ByteMatrix::row(int y) const {
  if (y < 0 || y >= height_) throw IndexOutOfRangeException();
  // The row start is computed in size_t, so y * width cannot overflow int; the y check keeps the
  // subspan inside bytes_.
  return std::span<const std::uint8_t>(bytes_).subspan(static_cast<std::size_t>(y) * width_, width_);
}

std::size_t ByteMatrix::index(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw IndexOutOfRangeException();
  // Multiplying in size_t keeps large grids from overflowing int once x and y have passed the
  // range check.
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

std::string ByteMatrix::ToString() const {
  std::string s;
  // The output is exactly two characters per cell plus one newline per row.
  s.reserve(bytes_.size() * 2 + height_);
  for (int y = 0; y < height_; y++) {
    // EMPTY, or any value other than 0 and 1, prints as two spaces.
    for (std::uint8_t v : row(y)) s += v == 0 ? " 0" : v == 1 ? " 1" : "  ";
    s += '\n';
  }
  return s;
}

}  // namespace Kodrin::QrCode::Internal
