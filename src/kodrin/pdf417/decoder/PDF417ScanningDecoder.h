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
  // Error-correction codewords left unused when missing cells are corrected as erasures, so
  // that a word beyond the code's capacity is still told apart from a correctable one.
  static constexpr int ERASURE_CHECK_CODEWORDS = 2;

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
  // As decodeCodewords, but the codewords at the `erasures` positions (cells that were not read,
  // or read ambiguously) are corrected as erasures, one error-correction codeword each, with
  // `spareCodewords` of them left unused as a check. The scanning decoder turns to this only
  // where decodeCodewords read nothing.
  static std::shared_ptr<Common::DecoderResult> decodeCodewordsWithErasures(std::vector<int> codewords,
                                                                            int ecLevel,
                                                                            std::span<const int> erasures,
                                                                            int spareCodewords);

 private:
  static std::shared_ptr<Common::DecoderResult> parseCorrected(std::vector<int> codewords, int ecLevel,
                                                               int errorsCorrected, int erasureCount);
};

}  // namespace Kodrin::PDF417::Internal
