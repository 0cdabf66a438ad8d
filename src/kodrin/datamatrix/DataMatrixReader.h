// DataMatrixReader: finds and decodes one ECC 200 Data Matrix symbol in a binary bitmap, by
// detection or, with PURE_BARCODE, straight off an image that holds only the symbol.
#pragma once

#include <memory>
#include <optional>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/datamatrix/decoder/Decoder.h"
#include "kodrin/reader/Reader.h"

namespace Kodrin::DataMatrix {

class DataMatrixReader : public Reader {
 public:
  DataMatrixReader() = default;

  using Reader::decode;
  // nullptr when no Data Matrix can be read; never throws for an unreadable image. Reads
  // PURE_BARCODE. Where the standard detection finds nothing readable, a wider search (more
  // starting points, every nearby symbol size, the mirrored grid) runs before giving up.
  std::shared_ptr<Result> decode(BinaryBitmap& image, const DecodeHintsPtr& hints) override;
  void reset() override {}

  // The module grid of an image that holds only an upright symbol; nullopt when it does not look
  // like one.
  static std::optional<BitMatrix> extractPureBits(const BitMatrix& image);

 private:
  // The grid as it is, then as its mirror image.
  std::shared_ptr<Common::DecoderResult> decodeEitherWay(const BitMatrix& bits);

  Internal::Decoder decoder;
};

}  // namespace Kodrin::DataMatrix
