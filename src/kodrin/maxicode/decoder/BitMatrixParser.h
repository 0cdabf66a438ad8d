// BitMatrixParser: reads the 144 six-bit codewords of a MaxiCode symbol from its 30 x 33 grid
// of hexagonal modules (odd rows shifted right by half a module).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kodrin/core/BitMatrix.h"

namespace Kodrin::MaxiCode::Internal {

class BitMatrixParser {
 public:
  static constexpr int MATRIX_WIDTH = 30;
  static constexpr int MATRIX_HEIGHT = 33;
  static constexpr int CODEWORDS = 144;

  // ArgumentException "the grid must be 30 x 33 modules" for another size.
  explicit BitMatrixParser(const BitMatrix& bitMatrix);

  // The 144 codewords, each 0..63.
  std::vector<std::uint8_t> readCodewords() const;

  // The message bit (0 .. 863) module (x, y) carries, or -1 for the finder and orientation
  // modules. IndexOutOfRangeException outside the grid.
  static int bitNumber(int x, int y);

 private:
  const BitMatrix& bitMatrix_;
};

}  // namespace Kodrin::MaxiCode::Internal
