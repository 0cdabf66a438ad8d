// ByteMatrix: the module grid the QR encoder lays a symbol out in. A cell holds 0 (light), 1 (dark)
// or EMPTY (2, not placed yet), so placement can tell function modules from free data cells.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Kodrin::QrCode::Internal {

class ByteMatrix {
 public:
  static constexpr std::uint8_t EMPTY = 2;

  // A width x height grid of light cells; sizes go through the library's size cap.
  ByteMatrix(int width, int height);

  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }

  // Cell access is checked: IndexOutOfRangeException outside the grid.
  std::uint8_t get(int x, int y) const { return bytes_[index(x, y)]; }
  std::uint8_t operator()(int x, int y) const { return get(x, y); }
  void set(int x, int y, int value) { bytes_[index(x, y)] = static_cast<std::uint8_t>(value); }
  void set(int x, int y, bool value) { bytes_[index(x, y)] = value ? 1 : 0; }
  void clear(std::uint8_t value) noexcept;

  // Row y, width cells (checked y); the penalty rules and the renderer scan whole rows.
  std::span<const std::uint8_t> row(int y) const;
  // All cells, row after row.
  std::span<const std::uint8_t> Array() const noexcept { return bytes_; }
  std::span<std::uint8_t> Array() noexcept { return bytes_; }

  bool operator==(const ByteMatrix& other) const = default;

  // One line per row: " 0", " 1" or "  " (empty) per cell, each row ending with '\n'.
  std::string ToString() const;

 private:
  std::size_t index(int x, int y) const;
  int width_;
  int height_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace Kodrin::QrCode::Internal
