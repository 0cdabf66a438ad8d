// A fixed two-dimensional grid of bits: rows of (width + 31) >> 5 words, each row laid out
// exactly like a BitArray of length width, so rows are copied word by word.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kodrin/core/BitArray.h"

namespace Kodrin {

class BitMatrix {
 public:
  explicit BitMatrix(int dimension);  // square
  // ArgumentException "Both dimensions must be greater than 0"; sizes above the library's cap
  // (MAX_ELEMENTS bits) raise ArgumentException as well.
  BitMatrix(int width, int height);

  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }
  int RowSize() const noexcept { return rowSize_; }
  // ArgumentException "Can't call getDimension() on a non-square matrix" when not square.
  int Dimension() const;

  // Word index checked (IndexOutOfRangeException), including negative coordinates.
  bool get(int x, int y) const { return (bits_[wordIndex(x, y)] >> (x & 31)) & 1u; }
  bool operator()(int x, int y) const { return get(x, y); }
  // Writing true sets the bit; writing false leaves it unchanged.
  void set(int x, int y, bool value = true);
  // Clears one bit (used by writers and samplers that build a grid; the indexer never clears).
  void unset(int x, int y);
  void flip(int x, int y);
  void clear() noexcept;

  void setRegion(int left, int top, int width, int height);

  // Row y into `row`: when row.Size() < width, `row` is replaced by a fresh BitArray(width);
  // otherwise it is cleared and reused. Returns `row`.
  BitArray& getRow(int y, BitArray& row) const;
  BitArray getRow(int y) const;
  // Copies row's words into row y; IndexOutOfRangeException when row has too few words.
  void setRow(int y, const BitArray& row);
  void rotate180();

  // [left, top, right - left, bottom - top] of the set bits, or nullopt when none is set.
  std::optional<std::array<int, 4>> getEnclosingRectangle() const;
  std::optional<std::array<int, 2>> getTopLeftOnBit() const;
  std::optional<std::array<int, 2>> getBottomRightOnBit() const;

  const std::vector<std::uint32_t>& Bits() const noexcept { return bits_; }

  bool Equals(const BitMatrix& other) const;
  bool operator==(const BitMatrix& other) const { return Equals(other); }
  std::int32_t GetHashCode() const noexcept;
  std::string ToString() const;
  BitMatrix Clone() const { return *this; }

 private:
  // The word holding (x, y). x may run into the spare bits of the row's last word but never into
  // the next row; negative coordinates are refused.
  std::size_t wordIndex(int x, int y) const {
    if (x < 0 || y < 0 || y >= height_ || (x >> 5) >= rowSize_) throwIndexOutOfRange();
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(rowSize_) +
           static_cast<std::size_t>(x >> 5);
  }
  // Out of line so the inlined accessors stay small.
  [[noreturn]] static void throwIndexOutOfRange();

  int width_ = 0;
  int height_ = 0;
  int rowSize_ = 0;
  std::vector<std::uint32_t> bits_;
};

}  // namespace Kodrin
