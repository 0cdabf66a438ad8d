// PDF417ErrorCorrection: the error-correction codewords of a PDF417 symbol.
#pragma once

#include <vector>

namespace Kodrin::PDF417::Internal {

class PDF417ErrorCorrection {
 public:
  // 2 << level for levels 0..8; ArgumentException "Error correction level must be between 0
  // and 8!" otherwise.
  static int getErrorCorrectionCodewordCount(int errorCorrectionLevel);
  // The smallest level the standard recommends for n data codewords: ArgumentException "n must
  // be > 0" for n < 1, WriterException "No recommendation possible" above 863.
  static int getRecommendedMinimumErrorCorrectionLevel(int n);
  // The error-correction codewords of `dataCodewords` (each 0..928).
  static std::vector<int> generateErrorCorrection(const std::vector<int>& dataCodewords,
                                                  int errorCorrectionLevel);
};

}  // namespace Kodrin::PDF417::Internal
