// Mask removal: the mask pattern of one row is built as words and XOR-ed in, since every
// mask condition repeats with the row and column.
#include "kodrin/qrcode/decoder/DataMask.h"

#include <array>

#include "kodrin/core/Errors.h"

namespace Kodrin::QrCode::Internal {

const DataMask& DataMask::forReference(int reference) {
  if (reference < 0 || reference > 7) throw ArgumentException();
  return DATA_MASKS[static_cast<std::size_t>(reference)];
}

void DataMask::unmaskBitMatrix(BitMatrix& bits, int dimension) const {
  if (dimension < 0 || dimension > bits.Width() || dimension > bits.Height())
    throw IndexOutOfRangeException();
  // Every mask repeats after 12 rows (periods 2, 3 and 4 in i), so 12 row masks serve the grid.
  constexpr int ROW_PERIOD = 12;
  std::array<BitArray, ROW_PERIOD> masks;
  for (int k = 0; k < ROW_PERIOD && k < dimension; ++k) {
    masks[static_cast<std::size_t>(k)] = BitArray(bits.Width());
    for (int j = 0; j < dimension; ++j)
      if (isMasked(k, j)) masks[static_cast<std::size_t>(k)].set(j);
  }
  BitArray row(bits.Width());
  for (int i = 0; i < dimension; ++i) {
    bits.getRow(i, row);
    row.xor_(masks[static_cast<std::size_t>(i % ROW_PERIOD)]);
    bits.setRow(i, row);
  }
}

}  // namespace Kodrin::QrCode::Internal
