// Decodes a sampled Data Matrix module grid: codeword extraction, Reed-Solomon correction of each
// interleaved block and the bit stream.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kodrin/common/DecoderResult.h"
#include "kodrin/common/reedsolomon/ReedSolomonDecoder.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/datamatrix/decoder/Version.h"

namespace Kodrin::DataMatrix::Internal {

class Decoder {
 public:
  Decoder();

  // The decoded symbol, or nullptr. `bits` is the whole symbol, finder and timing borders
  // included (set = dark), rows x columns of a size in the version table.
  std::shared_ptr<Common::DecoderResult> decode(const BitMatrix& bits);

 private:
  std::shared_ptr<Common::DecoderResult> decode(const std::vector<std::uint8_t>& codewords,
                                                const Version& version, bool checkWordsByOwnIndex);

  Common::ReedSolomon::ReedSolomonDecoder rsDecoder;
};

}  // namespace Kodrin::DataMatrix::Internal
