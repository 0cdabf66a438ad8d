// Decodes a sampled QR Code module grid: format and version, unmasking, codeword extraction,
// Reed-Solomon correction per block and the bit stream; a failed grid is retried as its mirror.
#pragma once

#include <memory>
#include <vector>

#include "kodrin/common/DecoderResult.h"
#include "kodrin/common/reedsolomon/ReedSolomonDecoder.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/HintMap.h"

namespace Kodrin::QrCode::Internal {

class BitMatrixParser;

class Decoder {
 public:
  Decoder();

  // The decoded symbol, or nullptr. `bits` (a square grid of modules, set = dark) is modified in
  // place. A mirrored read carries QRCodeDecoderMetaData(true) in Other.
  std::shared_ptr<Common::DecoderResult> decode(BitMatrix& bits, const DecodeHints* hints = nullptr);
  // The same over rows of booleans (true = dark), copied into a grid first. ArgumentException
  // "Both dimensions must be greater than 0" for an empty image; IndexOutOfRangeException for a
  // row shorter than the number of rows.
  std::shared_ptr<Common::DecoderResult> decode(const std::vector<std::vector<bool>>& image,
                                                const DecodeHints* hints = nullptr);

 private:
  std::shared_ptr<Common::DecoderResult> decode(BitMatrixParser& parser, const DecodeHints* hints);
  // Corrects one block in place; false when it cannot be corrected.
  bool correctErrors(std::vector<std::uint8_t>& codewordBytes, int numDataCodewords);

  Common::ReedSolomon::ReedSolomonDecoder rsDecoder;
  std::vector<int> codewordsInts;  // scratch reused across blocks
};

}  // namespace Kodrin::QrCode::Internal
