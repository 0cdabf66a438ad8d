// PDF417CodewordDecoder: the 17-module pattern of a codeword from its 8 measured run lengths.
#pragma once

#include <array>

namespace Kodrin::PDF417::Internal {

class PDF417CodewordDecoder {
 public:
  // The pattern (bit 16 = first module) whose run lengths fit the measured ones: sampled at the
  // 17 module centres when that gives a known pattern, else the table entry with the closest
  // run-length ratios; -1 only when nothing can be compared.
  static int getDecodedValue(const std::array<int, 8>& moduleBitCount);
};

}  // namespace Kodrin::PDF417::Internal
