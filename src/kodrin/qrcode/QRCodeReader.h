// QRCodeReader: finds and decodes one QR Code in a binary bitmap, either by detection (finder
// and alignment patterns, perspective sampling) or, with PURE_BARCODE, straight off an image
// that holds nothing but the symbol and its quiet zone.
#pragma once

#include <memory>
#include <optional>

#include "kodrin/common/DecoderResult.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/qrcode/decoder/Decoder.h"
#include "kodrin/reader/Reader.h"

namespace Kodrin::QrCode {

class QRCodeReader : public Reader {
 public:
  QRCodeReader() = default;

  using Reader::decode;
  // nullptr when no QR Code can be read; never throws for an unreadable image. Reads
  // PURE_BARCODE, TRY_HARDER, CHARACTER_SET and NEED_RESULT_POINT_CALLBACK.
  std::shared_ptr<Result> decode(BinaryBitmap& image, const DecodeHintsPtr& hints) override;
  void reset() override {}

  // The module grid of an image that holds only an upright, unrotated symbol; nullopt when the
  // image does not look like one.
  static std::optional<BitMatrix> extractPureBits(const BitMatrix& image);

 protected:
  Internal::Decoder& getDecoder() noexcept { return decoder; }
  // The result of a decoded symbol at `points` (mirror-corrected), with its metadata.
  static std::shared_ptr<Result> resultOf(const Common::DecoderResult& decoderResult,
                                          std::vector<ResultPoint> points);

 private:
  Internal::Decoder decoder;
};

}  // namespace Kodrin::QrCode
