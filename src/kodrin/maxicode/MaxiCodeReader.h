// MaxiCodeReader: MaxiCode symbols. With PURE_BARCODE the image is taken to hold the symbol
// alone, unturned, and its bounding box is sampled directly. Where that finds nothing (or the
// hint is absent), the bull's-eye detector looks for the symbol anywhere in the image.
#pragma once

#include <optional>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/maxicode/decoder/Decoder.h"
#include "kodrin/reader/Reader.h"

namespace Kodrin::MaxiCode {

class MaxiCodeReader : public Reader {
 public:
  static constexpr int MATRIX_WIDTH = 30;
  static constexpr int MATRIX_HEIGHT = 33;

  using Reader::decode;
  std::shared_ptr<Result> decode(BinaryBitmap& image, const DecodeHintsPtr& hints) override;
  void reset() override {}

  // The 30 x 33 grid of a symbol that fills the image's dark bounding box, odd rows half a module
  // to the right; nullopt for an image without dark pixels.
  static std::optional<BitMatrix> extractPureBits(const BitMatrix& image);

 private:
  Internal::Decoder decoder_;
};

}  // namespace Kodrin::MaxiCode
