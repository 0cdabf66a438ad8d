// The geometry every Aztec symbol shares, used by the reader and the writer alike: the symbol's
// side, the codeword size and field of each layer count, and the order in which the data layers
// carry their bits (ISO/IEC 24778, 7.2 and 7.3, Figure 8).
#pragma once

#include <vector>

#include "kodrin/common/reedsolomon/GenericGF.h"

namespace Kodrin::Aztec::Internal {

// The largest layer counts of the two symbol kinds.
inline constexpr int MAX_LAYERS_COMPACT = 4;
inline constexpr int MAX_LAYERS_FULL = 32;

// True when `layers` is a size the symbol kind has.
constexpr bool validLayers(bool compact, int layers) noexcept {
  return layers >= 1 && layers <= (compact ? MAX_LAYERS_COMPACT : MAX_LAYERS_FULL);
}

// Bits the data layers hold: each layer is two modules deep and runs round the four sides.
constexpr int totalBitsInLayer(int layers, bool compact) noexcept {
  return ((compact ? 88 : 112) + 16 * layers) * layers;
}

// The side without reference-grid lines.
constexpr int baseMatrixSize(bool compact, int layers) noexcept {
  return (compact ? 11 : 14) + 4 * layers;
}

// The side in modules: compact 15-27; full range with a reference-grid line every 16 modules
// from the centre outward, 4 L + 2 ((2 L + 6) / 15) + 15 (19-151).
constexpr int matrixSize(bool compact, int layers) noexcept {
  const int base = baseMatrixSize(compact, layers);
  return compact ? base : base + 1 + 2 * ((base / 2 - 1) / 15);
}

// Codeword size by layer count (ISO/IEC 24778, Table 3): the field grows with the symbol.
constexpr int codewordSize(int layers) noexcept {
  return layers <= 2 ? 6 : layers <= 8 ? 8 : layers <= 22 ? 10 : 12;
}

// The Reed-Solomon field of a codeword size (4 is the mode message's).
const Common::ReedSolomon::GenericGF& fieldForWordSize(int wordSize);

// Index i of the symbol without reference lines -> module index in the symbol with them.
std::vector<int> alignmentMap(bool compact, int layers);

// Calls visit(bitIndex, x, y) for every data bit, outermost layer first; in each layer the left
// column, bottom row, right column and top row, two modules deep, in the reading direction.
template <class Visit>
void forEachDataModule(bool compact, int layers, Visit&& visit) {
  const std::vector<int> map = alignmentMap(compact, layers);
  const int base = baseMatrixSize(compact, layers);
  int rowOffset = 0;
  for (int i = 0; i < layers; i++) {
    const int rowSize = (layers - i) * 4 + (compact ? 9 : 12);
    const int low = i * 2;
    const int high = base - 1 - low;
    for (int j = 0; j < rowSize; j++) {
      const int columnOffset = j * 2;
      for (int k = 0; k < 2; k++) {
        visit(rowOffset + columnOffset + k, map[low + k], map[low + j]);
        visit(rowOffset + 2 * rowSize + columnOffset + k, map[low + j], map[high - k]);
        visit(rowOffset + 4 * rowSize + columnOffset + k, map[high - k], map[high - j]);
        visit(rowOffset + 6 * rowSize + columnOffset + k, map[high - j], map[low + k]);
      }
    }
    rowOffset += rowSize * 8;
  }
}

}  // namespace Kodrin::Aztec::Internal
