// ECC 200 codeword placement: diagonal "utah" characters with four special corner shapes.
#include "kodrin/datamatrix/encoder/DefaultPlacement.h"

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::DataMatrix::Internal {

DefaultPlacement::DefaultPlacement(std::string codewords, int numcols, int numrows)
    : codewords_(std::move(codewords)),
      numrows_(numrows),
      numcols_(numcols),
      bits_(checkedSize(numcols, numrows, 1, "placement size"), 2) {}

std::size_t DefaultPlacement::index(int col, int row) const {
  if (col < 0 || row < 0 || col >= numcols_ || row >= numrows_) throw IndexOutOfRangeException();
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(numcols_) + static_cast<std::size_t>(col);
}

bool DefaultPlacement::getBit(int col, int row) const {
  return bits_[index(col, row)] == 1;
}
void DefaultPlacement::setBit(int col, int row, bool bit) {
  bits_[index(col, row)] = bit ? 1 : 0;
}
bool DefaultPlacement::hasBit(int col, int row) const {
  return bits_[index(col, row)] < 2;
}

void DefaultPlacement::place() {
  int pos = 0;
  int row = 4;
  int col = 0;
  do {
    // The four corner cases, each placing one codeword.
    if (row == numrows_ && col == 0) corner(1, pos++);
    if (row == numrows_ - 2 && col == 0 && (numcols_ % 4) != 0) corner(2, pos++);
    if (row == numrows_ - 2 && col == 0 && (numcols_ % 8) == 4) corner(3, pos++);
    if (row == numrows_ + 4 && col == 2 && (numcols_ % 8) == 0) corner(4, pos++);
    // Sweep upward diagonally to the right.
    do {
      if (row < numrows_ && col >= 0 && !hasBit(col, row)) utah(row, col, pos++);
      row -= 2;
      col += 2;
    } while (row >= 0 && col < numcols_);
    row++;
    col += 3;
    // Sweep downward diagonally to the left.
    do {
      if (row >= 0 && col < numcols_ && !hasBit(col, row)) utah(row, col, pos++);
      row += 2;
      col -= 2;
    } while (row < numrows_ && col >= 0);
    row += 3;
    col++;
  } while (row < numrows_ || col < numcols_);

  // Sizes whose area is not a multiple of 8 leave the bottom-right 2 x 2 square: it is fixed.
  if (!hasBit(numcols_ - 1, numrows_ - 1)) {
    setBit(numcols_ - 1, numrows_ - 1, true);
    setBit(numcols_ - 2, numrows_ - 2, true);
  }
}

void DefaultPlacement::module(int row, int col, int pos, int bit) {
  if (row < 0) {
    row += numrows_;
    col += 4 - ((numrows_ + 4) % 8);
  }
  if (col < 0) {
    col += numcols_;
    row += 4 - ((numcols_ + 4) % 8);
  }
  // A codeword beyond the message (cannot happen for a table size) places light modules.
  int v = 0;
  if (pos >= 0 && static_cast<std::size_t>(pos) < codewords_.size())
    v = static_cast<unsigned char>(codewords_[static_cast<std::size_t>(pos)]);
  v &= 1 << (8 - bit);
  setBit(col, row, v != 0);
}

void DefaultPlacement::utah(int row, int col, int pos) {
  module(row - 2, col - 2, pos, 1);
  module(row - 2, col - 1, pos, 2);
  module(row - 1, col - 2, pos, 3);
  module(row - 1, col - 1, pos, 4);
  module(row - 1, col, pos, 5);
  module(row, col - 2, pos, 6);
  module(row, col - 1, pos, 7);
  module(row, col, pos, 8);
}

void DefaultPlacement::corner(int which, int pos) {
  const int r = numrows_;
  const int c = numcols_;
  // ISO/IEC 16022, Annex F.3: the modules of the four corner shapes, bits 1 to 8.
  const int shapes[4][8][2] = {
      {{r - 1, 0}, {r - 1, 1}, {r - 1, 2}, {0, c - 2}, {0, c - 1}, {1, c - 1}, {2, c - 1}, {3, c - 1}},
      {{r - 3, 0}, {r - 2, 0}, {r - 1, 0}, {0, c - 4}, {0, c - 3}, {0, c - 2}, {0, c - 1}, {1, c - 1}},
      {{r - 3, 0}, {r - 2, 0}, {r - 1, 0}, {0, c - 2}, {0, c - 1}, {1, c - 1}, {2, c - 1}, {3, c - 1}},
      {{r - 1, 0}, {r - 1, c - 1}, {0, c - 3}, {0, c - 2}, {0, c - 1}, {1, c - 3}, {1, c - 2}, {1, c - 1}},
  };
  for (int bit = 1; bit <= 8; bit++) {
    const auto& m = shapes[which - 1][bit - 1];
    module(m[0], m[1], pos, bit);
  }
}

}  // namespace Kodrin::DataMatrix::Internal
