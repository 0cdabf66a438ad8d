// QRCodeReader: finds and decodes one QR Code in a binary bitmap, either by detection (finder
// and alignment patterns, perspective sampling) or, with PURE_BARCODE, straight off an image
// that holds nothing but the symbol and its quiet zone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kodrin/common/DecoderResult.h"
#include "kodrin/common/DetectorResult.h"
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
  // Images up to this many pixels get the second binarization even without TRY_HARDER.
  static constexpr std::int64_t SMALL_IMAGE_AREA = 1'000'000;
  // From this size on, the second binarization runs on the half-size image only.
  static constexpr std::int64_t LARGE_IMAGE_AREA = 4'000'000;
  // The largest image that is doubled for small modules (doubling makes it four times larger),
  // and the finder module size (pixels) below which it is: when a finder candidate that small
  // was confirmed on SMALL_MODULE_SIGHTINGS rows.
  static constexpr std::int64_t MAX_UPSCALED_AREA = 3'000'000;
  // Images up to this many pixels are doubled without a confirmed small candidate.
  static constexpr std::int64_t MAX_UNCONFIRMED_UPSCALED_AREA = 40'000;
  static constexpr float SMALL_MODULE = 4.0f;
  static constexpr int SMALL_MODULE_SIGHTINGS = 3;
  // The largest image interpolated four times for modules of one to two pixels (16 times the
  // pixels), and the bounds of the radius (fine pixels, a module and a half) of the window its
  // modules are measured against.
  static constexpr std::int64_t MAX_FINE_SOURCE_AREA = 250'000;
  static constexpr int MIN_FINE_RADIUS = 4;
  static constexpr int MAX_FINE_RADIUS = 16;
  static constexpr std::size_t FINE_MAX_TRIPLES = 8;

  // The passes that run only when the finder search read nothing: other finder combinations,
  // another binarization, half and double size. `points` receives the result's points.
  std::shared_ptr<Common::DecoderResult> decodeWithExtraPasses(const BinaryBitmap& image,
                                                               const BitMatrix& blackMatrix,
                                                               const DecodeHints* hints,
                                                               std::vector<ResultPoint>& points);
  // The finder-pattern detector (when asked) and then the fallback detector on one matrix;
  // `smallConfirmed`, when given, is set when a candidate of modules under SMALL_MODULE was seen on
  // SMALL_MODULE_SIGHTINGS rows or more. With `moduleMatrix` (of the same size), the patterns are
  // found in `matrix` and the modules read from it.
  std::shared_ptr<Common::DecoderResult> decodeMatrix(const BitMatrix& matrix, const DecodeHints* hints,
                                                      bool runFinderDetector, int rowStep,
                                                      std::size_t maxTriples,
                                                      std::vector<ResultPoint>& points, bool* smallConfirmed,
                                                      const BitMatrix* moduleMatrix = nullptr);
  std::shared_ptr<Common::DecoderResult> decodeGrid(const Common::DetectorResult& grid,
                                                    const DecodeHints* hints,
                                                    std::vector<ResultPoint>& points);

  Internal::Decoder decoder;
};

}  // namespace Kodrin::QrCode
