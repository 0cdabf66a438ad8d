// The eight data mask patterns of ISO/IEC 18004 and their removal from a module grid.
#pragma once

#include <array>

#include "kodrin/core/BitMatrix.h"

namespace Kodrin::QrCode::Internal {

class DataMask {
 public:
  // The mask of a 3-bit pattern reference; ArgumentException outside 0..7.
  static const DataMask& forReference(int reference);

  // Whether the module at row i, column j is inverted by this mask (i, j >= 0).
  bool isMasked(int i, int j) const noexcept {
    switch (reference_) {
      case 0:
        return ((i + j) & 0x01) == 0;
      case 1:
        return (i & 0x01) == 0;
      case 2:
        return j % 3 == 0;
      case 3:
        return (i + j) % 3 == 0;
      case 4:
        return (((i / 2) + (j / 3)) & 0x01) == 0;
      case 5: {
        int temp = i * j;
        return (temp & 0x01) + (temp % 3) == 0;
      }
      case 6: {
        int temp = i * j;
        return (((temp & 0x01) + (temp % 3)) & 0x01) == 0;
      }
      default:
        return ((((i + j) & 0x01) + ((i * j) % 3)) & 0x01) == 0;
    }
  }

  // Flips every module of the top-left dimension x dimension square where the mask holds.
  void unmaskBitMatrix(BitMatrix& bits, int dimension) const;

  int Reference() const noexcept { return reference_; }

  constexpr explicit DataMask(int reference) : reference_(reference) {}

 private:
  int reference_;
};

// Indexed by the pattern reference 000 to 111.
inline constexpr std::array<DataMask, 8> DATA_MASKS = {DataMask(0), DataMask(1), DataMask(2), DataMask(3),
                                                       DataMask(4), DataMask(5), DataMask(6), DataMask(7)};

}  // namespace Kodrin::QrCode::Internal
