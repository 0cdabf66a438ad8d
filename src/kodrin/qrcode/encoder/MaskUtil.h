// MaskUtil: the four penalty rules of ISO/IEC 18004 that rate a masked symbol, and the mask
// conditions themselves as the encoder applies them (x = column, y = row).
#pragma once

#include "kodrin/qrcode/encoder/ByteMatrix.h"

namespace Kodrin::QrCode::Internal {

class MaskUtil {
 public:
  // Penalty weights of the standard's rules 1 to 4.
  static constexpr int N1 = 3;
  static constexpr int N2 = 3;
  static constexpr int N3 = 40;
  static constexpr int N4 = 10;

  // Runs of five or more equal cells in a row or column: each adds N1 + (length - 5).
  static int applyMaskPenaltyRule1(const ByteMatrix& matrix);
  // Every 2 x 2 block of equal cells, overlapping blocks counted separately: N2 each.
  static int applyMaskPenaltyRule2(const ByteMatrix& matrix);
  // Every 1:1:3:1:1 finder-like run (1011101) with four light cells before or after it, in rows
  // and columns independently: N3 each. Cells beyond the edge count as light.
  static int applyMaskPenaltyRule3(const ByteMatrix& matrix);
  // N4 for every whole 5 % by which the share of dark cells departs from one half.
  static int applyMaskPenaltyRule4(const ByteMatrix& matrix);

  // The sum of the four rules; the same as adding them up one by one, only faster.
  static int calculateMaskPenalty(const ByteMatrix& matrix);

  // Whether mask `maskPattern` inverts the module at column x, row y. ArgumentException
  // "Invalid mask pattern: <n>" outside 0..7.
  static bool getDataMaskBit(int maskPattern, int x, int y);
};

}  // namespace Kodrin::QrCode::Internal
