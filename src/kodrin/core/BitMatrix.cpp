// BitMatrix: a grid of word-packed rows; row copies, region fills and scans work on whole words.
#include "kodrin/core/BitMatrix.h"

#include <algorithm>
#include <bit>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"

namespace Kodrin {

BitMatrix::BitMatrix(int dimension) : BitMatrix(dimension, dimension) {}

// Both sizes must be at least 1, and checkedSize rejects width × height above MAX_ELEMENTS bits.
// Each row gets rowSize_ words, rounded up: width 33 gives (33 + 31) >> 5 = 2 words, where the
// second word uses only bit 0. Every bit starts clear.
BitMatrix::BitMatrix(int width, int height) {
  if (width < 1 || height < 1) throw ArgumentException("Both dimensions must be greater than 0");
  checkedSize(width, height, 1, "BitMatrix size");
  width_ = width;
  height_ = height;
  rowSize_ = (width + 31) >> 5;
  bits_.assign(static_cast<std::size_t>(rowSize_) * static_cast<std::size_t>(height_), 0u);
}

int BitMatrix::Dimension() const {
  if (width_ != height_) throw ArgumentException("Can't call getDimension() on a non-square matrix");
  return width_;
}

void BitMatrix::throwIndexOutOfRange() {
  throw IndexOutOfRangeException();
}

// wordIndex throws before anything is written, so a bad coordinate never changes the grid.
void BitMatrix::set(int x, int y, bool value) {
  const std::size_t w = wordIndex(x, y);
  if (value) bits_[w] |= std::uint32_t{1} << (x & 31);
}

void BitMatrix::unset(int x, int y) {
  bits_[wordIndex(x, y)] &= ~(std::uint32_t{1} << (x & 31));
}

void BitMatrix::flip(int x, int y) {
  bits_[wordIndex(x, y)] ^= std::uint32_t{1} << (x & 31);
}

void BitMatrix::clear() noexcept {
  std::fill(bits_.begin(), bits_.end(), 0u);
}

void BitMatrix::setRegion(int left, int top, int width, int height) {
  if (top < 0 || left < 0) throw ArgumentException("Left and top must be nonnegative");
  if (height < 1 || width < 1) throw ArgumentException("Height and width must be at least 1");
  // Written as subtractions so that huge sizes cannot overflow past the check.
  if (height > height_ - top || width > width_ - left)
    throw ArgumentException("The region must fit inside the matrix");
  const int right = left + width - 1;  // inclusive
  const int firstWord = left >> 5;
  const int lastWord = right >> 5;
  for (int y = top; y < top + height; y++) {
    std::uint32_t* row = bits_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowSize_);
    for (int w = firstWord; w <= lastWord; w++) {
      const int firstBit = w > firstWord ? 0 : left & 31;
      const int lastBit = w < lastWord ? 31 : right & 31;
      // (2 << lastBit) - (1 << firstBit) sets bits firstBit..lastBit. For example, left 3 and
      // width 4 give right 6, so the mask is 128 - 8 = 120, which is bits 3..6. When lastBit is
      // 31, 2u << 31 wraps to 0 in unsigned arithmetic, and 0 - (1 << firstBit) still sets every
      // bit from firstBit up.
      row[w] |= (std::uint32_t{2} << lastBit) - (std::uint32_t{1} << firstBit);
    }
  }
}

BitArray& BitMatrix::getRow(int y, BitArray& row) const {
  if (y < 0 || y >= height_) throwIndexOutOfRange();
  // The row is reused only if it has at least width_ bits and rowSize_ words. Only the first
  // rowSize_ words are copied in, so any extra words in a larger row stay cleared.
  if (row.Size() < width_ || row.Array().size() < static_cast<std::size_t>(rowSize_))
    row = BitArray(width_);
  else
    row.clear();
  const auto first = bits_.begin() + static_cast<std::ptrdiff_t>(y) * rowSize_;
  std::copy(first, first + rowSize_, row.Array().begin());
  return row;
}

BitArray BitMatrix::getRow(int y) const {
  BitArray row(width_);
  getRow(y, row);
  return row;
}

void BitMatrix::setRow(int y, const BitArray& row) {
  if (y < 0 || y >= height_ || row.Array().size() < static_cast<std::size_t>(rowSize_))
    throwIndexOutOfRange();
  // Exactly rowSize_ words are copied, including whatever sits in the spare bits above width_ in
  // the row's last word.
  std::copy_n(row.Array().begin(), rowSize_, bits_.begin() + static_cast<std::ptrdiff_t>(y) * rowSize_);
}

void BitMatrix::rotate180() {
  BitArray top(width_);
  BitArray bottom(width_);
  // For an odd height the middle row has i == j, so it is read twice. Both writes then store the
  // same reversed row.
  for (int i = 0; i < (height_ + 1) / 2; i++) {
    const int j = height_ - 1 - i;
    getRow(i, top);
    getRow(j, bottom);
    top.reverse();
    bottom.reverse();
    setRow(i, bottom);
    setRow(j, top);
  }
}

std::optional<std::array<int, 4>> BitMatrix::getEnclosingRectangle() const {
  int left = width_;
  int top = height_;
  int right = -1;
  int bottom = -1;
  for (int y = 0; y < height_; y++) {
    const std::uint32_t* row =
        bits_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowSize_);
    for (int w = 0; w < rowSize_; w++) {
      const std::uint32_t word = row[w];
      if (word == 0) continue;
      if (y < top) top = y;
      bottom = y;
      // The lowest set bit comes from the trailing zeros and the highest from the leading zeros. A
      // word 0x30 at w = 0 gives left 4 and right 5.
      left = std::min(left, w * 32 + std::countr_zero(word));
      right = std::max(right, w * 32 + 31 - std::countl_zero(word));
    }
  }
  // right stays -1 unless some word is nonzero, so an empty grid gives nullopt.
  if (right < left || bottom < top) return std::nullopt;
  // A single set bit yields a width and height of 0, because the last two entries are differences.
  return std::array<int, 4>{left, top, right - left, bottom - top};
}

std::optional<std::array<int, 2>> BitMatrix::getTopLeftOnBit() const {
  const auto it = std::find_if(bits_.begin(), bits_.end(), [](std::uint32_t w) { return w != 0; });
  if (it == bits_.end()) return std::nullopt;
  const auto index = static_cast<int>(it - bits_.begin());
  // The words are in row-major order, so with rowSize_ 2, index 5 is row 2, second word, and x =
  // 32 + its lowest set bit.
  const int y = index / rowSize_;
  const int x = (index % rowSize_) * 32 + std::countr_zero(*it);
  return std::array<int, 2>{x, y};
}

std::optional<std::array<int, 2>> BitMatrix::getBottomRightOnBit() const {
  const auto it = std::find_if(bits_.rbegin(), bits_.rend(), [](std::uint32_t w) { return w != 0; });
  if (it == bits_.rend()) return std::nullopt;
  // rend() - it - 1 turns the reverse iterator back into a forward word index.
  const auto index = static_cast<int>(bits_.rend() - it) - 1;
  const int y = index / rowSize_;
  const int x = (index % rowSize_) * 32 + 31 - std::countl_zero(*it);
  return std::array<int, 2>{x, y};
}

bool BitMatrix::Equals(const BitMatrix& other) const {
  return width_ == other.width_ && height_ == other.height_ && rowSize_ == other.rowSize_ &&
         bits_ == other.bits_;
}

std::int32_t BitMatrix::GetHashCode() const noexcept {
  std::uint32_t h = static_cast<std::uint32_t>(width_);
  h = 31u * h + static_cast<std::uint32_t>(width_);
  h = 31u * h + static_cast<std::uint32_t>(height_);
  h = 31u * h + static_cast<std::uint32_t>(rowSize_);
  // The hash is built in unsigned arithmetic, so the multiply-by-31 folding wraps around instead
  // of overflowing a signed int.
  for (const std::uint32_t w : bits_) h = 31u * h + w;
  return static_cast<std::int32_t>(h);
}

std::string BitMatrix::ToString() const {
  std::string s;
  // Each cell takes two characters and each row ends with a newline, which is the size reserved
  // here.
  s.reserve((static_cast<std::size_t>(width_) * 2 + 1) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; y++) {
    for (int x = 0; x < width_; x++) s += get(x, y) ? "X " : "  ";
    s += '\n';
  }
  return s;
}

}  // namespace Kodrin
