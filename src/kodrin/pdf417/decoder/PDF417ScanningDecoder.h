// PDF417ScanningDecoder: reads the codewords of one located symbol by walking its row indicator
// and data columns image row by image row, votes per cell, and error-corrects and decodes them.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "kodrin/common/DecoderResult.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/ResultPoint.h"

namespace Kodrin::PDF417::Internal {

class PDF417ScanningDecoder {
 public:
  static constexpr int CODEWORD_SKEW_SIZE = 2;
  static constexpr int MAX_ERRORS = 3;
  static constexpr int MAX_EC_CODEWORDS = 512;

  // The four inner corners: the right edge of the start pattern (top, bottom) and the left edge
  // of the stop pattern (top, bottom); either pair may be missing. nullptr when the symbol
  // cannot be read.
  static std::shared_ptr<Common::DecoderResult> decode(const BitMatrix& image,
                                                       std::optional<ResultPoint> imageTopLeft,
                                                       std::optional<ResultPoint> imageBottomLeft,
                                                       std::optional<ResultPoint> imageTopRight,
                                                       std::optional<ResultPoint> imageBottomRight,
                                                       int minCodewordWidth, int maxCodewordWidth);

  // Error correction and bit-stream decoding of a symbol's codewords (data, then
  // 2 << ecLevel error-correction codewords), below the image reading.
  static std::shared_ptr<Common::DecoderResult> decodeCodewords(std::vector<int> codewords, int ecLevel,
                                                                std::span<const int> erasures);
};

}  // namespace Kodrin::PDF417::Internal
