// PDF417Common: the constants of the reading side and the lookup of a codeword from its pattern.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Kodrin::PDF417 {

class PDF417Common {
 public:
  static constexpr int INVALID_CODEWORD = -1;
  static constexpr int NUMBER_OF_CODEWORDS = 929;
  static constexpr int MAX_CODEWORDS_IN_BARCODE = NUMBER_OF_CODEWORDS - 1;
  static constexpr int MIN_ROWS_IN_BARCODE = 3;
  static constexpr int MAX_ROWS_IN_BARCODE = 90;
  static constexpr int MODULES_IN_CODEWORD = 17;
  static constexpr int MODULES_IN_STOP_PATTERN = 18;
  static constexpr int BARS_IN_MODULE = 8;

  static int getBitCountSum(std::span<const int> moduleBitCount);
  static std::vector<int> toIntArray(const std::vector<int>& list) { return list; }

  // The codeword value (0..928) of a 17-module pattern (bit 16 = first module), or -1 when the
  // pattern is not a codeword of any cluster.
  static int getCodeword(int symbol);

  // Every codeword pattern of the three clusters, sorted ascending (2787 entries), and beside
  // it the codeword value of each.
  static std::span<const std::uint32_t> SYMBOL_TABLE();
  static std::span<const std::uint16_t> CODEWORD_TABLE();
};

}  // namespace Kodrin::PDF417
