// AztecCode: what the encoder produces, the symbol's module matrix and its size.
#pragma once

#include "kodrin/core/BitMatrix.h"

namespace Kodrin::Aztec::Internal {

struct AztecCode {
  bool isCompact = false;
  int Size = 0;       // the matrix side in modules
  int Layers = 0;     // 1-4 compact, 1-32 full range
  int CodeWords = 0;  // data codewords after stuffing
  BitMatrix Matrix;   // true = dark module
};

}  // namespace Kodrin::Aztec::Internal
