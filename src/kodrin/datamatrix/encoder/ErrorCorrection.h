// Reed-Solomon check codewords of ECC 200, interleaved over the blocks of large symbols.
#pragma once

#include <string>

#include "kodrin/datamatrix/encoder/SymbolInfo.h"

namespace Kodrin::DataMatrix::Internal {

class ErrorCorrection {
 public:
  ErrorCorrection() = delete;

  // `codewords` (one char per codeword, values 0-255) followed by the check codewords. Codeword c
  // of the whole symbol belongs to block c mod (number of blocks). ArgumentException "The number
  // of codewords does not match the selected symbol" when there are not exactly dataCapacity.
  static std::string encodeECC200(const std::string& codewords, const SymbolInfo& symbolInfo);

  // The numCodewords check codewords of one block. ArgumentException "Illegal number of error
  // correction codewords specified: <n>" for a count no symbol uses.
  static std::string createECCBlock(const std::string& codewords, int numECWords);
};

}  // namespace Kodrin::DataMatrix::Internal
