// QR Code reading: detection or pure extraction, decoding, and the result with its metadata.
#include "kodrin/qrcode/QRCodeReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GreyResampling.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/qrcode/decoder/QRCodeDecoderMetaData.h"
#include "kodrin/qrcode/detector/Detector.h"
#include "kodrin/qrcode/detector/FallbackDetector.h"

namespace Kodrin::QrCode {

namespace {

// The module size of a pure symbol: walk the diagonal from its top-left dark pixel through the
// finder pattern (dark, light, dark, light, dark) until the fifth change of colour.
std::optional<float> moduleSize(const std::array<int, 2>& leftTopBlack, const BitMatrix& image) {
  const int height = image.Height();
  const int width = image.Width();
  int x = leftTopBlack[0];
  int y = leftTopBlack[1];
  bool inBlack = true;
  int transitions = 0;
  while (x < width && y < height) {
    if (inBlack != image.get(x, y)) {
      if (++transitions == 5) break;
      inBlack = !inBlack;
    }
    x++;
    y++;
  }
  if (x == width || y == height) return std::nullopt;
  return static_cast<float>(x - leftTopBlack[0]) / 7.0f;
}

}  // namespace

std::shared_ptr<Result> QRCodeReader::decode(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  const auto blackMatrix = image.BlackMatrix();
  if (!blackMatrix) return nullptr;
  const DecodeHints* hintMap = hints.get();

  std::shared_ptr<Common::DecoderResult> decoderResult;
  std::vector<ResultPoint> points;
  try {
    if (hintMap != nullptr && hintMap->has(DecodeHintType::PURE_BARCODE)) {
      auto bits = extractPureBits(*blackMatrix);
      if (!bits) return nullptr;
      decoderResult = decoder.decode(*bits, hintMap);
    } else {
      Internal::Detector detector(*blackMatrix);
      if (auto detectorResult = detector.detect(hintMap)) {
        decoderResult = decoder.decode(*detectorResult->Bits(), hintMap);
        points = detectorResult->Points();
      }
    }
  } catch (const ReaderException&) {
    decoderResult = nullptr;  // a format error is "no symbol here", as an absent result is
  }
  if (!decoderResult && !(hintMap != nullptr && hintMap->has(DecodeHintType::PURE_BARCODE))) {
    // Only where the finder search above read nothing: its results stay exactly as they are.
    points.clear();
    decoderResult = decodeWithExtraPasses(image, *blackMatrix, hintMap, points);
  }
  if (!decoderResult) return nullptr;

  return resultOf(*decoderResult, std::move(points));
}

std::shared_ptr<Result> QRCodeReader::resultOf(const Common::DecoderResult& decoderResult,
                                               std::vector<ResultPoint> points) {
  if (const auto* metadata = std::any_cast<Internal::QRCodeDecoderMetaData>(&decoderResult.Other()))
    metadata->applyMirroredCorrection(points);

  auto result = std::make_shared<Result>(decoderResult.Text(), decoderResult.RawBytes(), points,
                                         BarcodeFormat::QR_CODE);
  if (const auto& byteSegments = decoderResult.ByteSegments())
    result->putMetadata(ResultMetadataType::BYTE_SEGMENTS, *byteSegments);
  if (const auto& ecLevel = decoderResult.ECLevel())
    result->putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, *ecLevel);
  if (decoderResult.StructuredAppend()) {
    result->putMetadata(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE,
                        decoderResult.StructuredAppendSequenceNumber());
    result->putMetadata(ResultMetadataType::STRUCTURED_APPEND_PARITY, decoderResult.StructuredAppendParity());
  }
  return result;
}

std::shared_ptr<Common::DecoderResult> QRCodeReader::decodeGrid(const Common::DetectorResult& grid,
                                                                const DecodeHints* hints,
                                                                std::vector<ResultPoint>& points) {
  try {
    auto decoded = decoder.decode(*grid.Bits(), hints);
    if (decoded) points = grid.Points();
    return decoded;
  } catch (const ReaderException&) {
    return nullptr;
  }
}

std::shared_ptr<Common::DecoderResult> QRCodeReader::decodeMatrix(
    const BitMatrix& matrix, const DecodeHints* hints, bool runFinderDetector, int rowStep,
    std::size_t maxTriples, std::vector<ResultPoint>& points, bool* smallConfirmed,
    const BitMatrix* moduleMatrix) {
  std::shared_ptr<Common::DecoderResult> decoded;
  if (runFinderDetector) {
    Internal::Detector detector(matrix);
    if (moduleMatrix != nullptr) detector.readModulesFrom(*moduleMatrix);
    if (auto grid = detector.detect(hints)) decoded = decodeGrid(*grid, hints, points);
    if (decoded) return decoded;
  }
  Internal::FallbackDetector fallback(matrix);
  if (moduleMatrix != nullptr) fallback.readModulesFrom(*moduleMatrix);
  const auto candidates = fallback.candidates(rowStep);
  if (smallConfirmed != nullptr)
    // Grain on a plain or textured page gives small candidates seen on one or two rows. The centre
    // of a finder pattern is three modules high, so the scan of every row (as on the images that
    // may be doubled) crosses a real one at least three times.
    for (const auto& c : candidates)
      *smallConfirmed |= c.EstimatedModuleSize() < SMALL_MODULE && c.Count() >= SMALL_MODULE_SIGHTINGS;
  fallback.detect(candidates, maxTriples, [&](const Common::DetectorResult& grid) {
    decoded = decodeGrid(grid, hints, points);
    return decoded != nullptr;
  });
  return decoded;
}

std::shared_ptr<Common::DecoderResult> QRCodeReader::decodeWithExtraPasses(const BinaryBitmap& image,
                                                                           const BitMatrix& blackMatrix,
                                                                           const DecodeHints* hints,
                                                                           std::vector<ResultPoint>& points) {
  const bool tryHarder = hints != nullptr && hints->has(DecodeHintType::TRY_HARDER);
  const auto& source = image.Source();
  const int width = source->Width();
  const int height = source->Height();
  const std::int64_t area = std::int64_t{width} * height;
  const bool large = area > LARGE_IMAGE_AREA;
  // Every row under TRY_HARDER, every other on a large image, every third by default: a finder
  // pattern's centre is three modules high, so even at one pixel per module one row crosses it.
  const int rowStep = !tryHarder ? 3 : large ? 2 : 1;
  const std::size_t maxTriples = tryHarder ? 24 : 8;

  // 1. Every finder candidate of the same matrix, in other combinations and with other module
  //    sizes: cheap, as the matrix exists already.
  bool smallConfirmed = false;
  if (auto decoded = decodeMatrix(blackMatrix, hints, false, rowStep, maxTriples, points, &smallConfirmed))
    return decoded;

  // The passes below binarize the image again; without TRY_HARDER only small images get them.
  if (!tryHarder && area > SMALL_IMAGE_AREA) return nullptr;
  if (width < 21 || height < 21) return nullptr;
  const auto grey = source->Matrix();
  auto meanThreshold = [](std::span<const std::uint8_t> pixels, int w, int h) {
    // A window several modules wide keeps blurred and low-contrast modules that the 8-pixel
    // blocks of the default binarizer lose.
    return localMeanThreshold(pixels, w, h, std::clamp(std::min(w, h) / 24, 8, 128), 2);
  };

  // 2. The mean-window threshold at full size (on a large image, at half size below).
  if (!large) {
    if (auto decoded = decodeMatrix(meanThreshold(grey, width, height), hints, true, rowStep, maxTriples,
                                    points, &smallConfirmed))
      return decoded;
  }
  if (!tryHarder) return nullptr;

  // 3. Half size, for modules so large that a finder pattern spans several binarizer blocks.
  // 4. Double size, for symbols of one or two pixels per module: only when a small finder
  //    candidate was seen on three rows, as it makes the image four times larger, or when the
  //    image is so small that this costs little. A symbol that fills so small an image has
  //    modules of a pixel or two, where the binarization at this size may show no finder pattern
  //    at all when the module edges fall between pixels.
  for (const bool down : {true, false}) {
    if (down && std::min(width, height) < 84) continue;
    if (!down && (area > MAX_UPSCALED_AREA || !(smallConfirmed || area <= MAX_UNCONFIRMED_UPSCALED_AREA)))
      continue;
    const GreyPixels scaled = down ? downscaleByTwo(grey, width, height) : upscaleByTwo(grey, width, height);
    const float f = down ? 2.0f : 0.5f;
    auto toThisImage = [&] {
      // A scaled pixel's centre lies at (x + 0.5) f - 0.5 in this image.
      for (auto& p : points) p = ResultPoint((p.X() + 0.5f) * f - 0.5f, (p.Y() + 0.5f) * f - 0.5f);
    };
    HybridBinarizer binarizer(
        std::make_shared<RGBLuminanceSource>(scaled.pixels, scaled.width, scaled.height, true));
    if (const auto matrix = binarizer.BlackMatrix()) {
      // At twice the size, a candidate of modules under SMALL_MODULE is one under half that here:
      // the finer pass below is wanted.
      bool smallerConfirmed = false;
      if (auto decoded =
              decodeMatrix(*matrix, hints, true, 1, maxTriples, points, down ? nullptr : &smallerConfirmed)) {
        toThisImage();
        return decoded;
      }
      smallConfirmed |= smallerConfirmed;
    }
    if (down && large) {
      if (auto decoded = decodeMatrix(meanThreshold(scaled.pixels, scaled.width, scaled.height), hints, true,
                                      1, maxTriples, points, nullptr)) {
        toThisImage();
        return decoded;
      }
    }
  }
  // 5. Four times finer, for modules of one to two pixels, where a small finder candidate was seen
  //    and the image is small enough. Interpolation puts each edge within a fraction of a pixel,
  //    so the finder patterns, found in the block binarization of the fine image, lie within a
  //    tenth of a module. The modules are read from a threshold against the mean of a
  //    window about three modules wide: at such sizes every pixel mixes a module with its
  //    neighbours, and measuring each against its neighbourhood undoes much of that mixing, where
  //    a wider window leaves a module between two of the other colour on the wrong side. Fewer
  //    triples than in the passes above: the alignment search of each costs sixteen times as
  //    much here.
  if (smallConfirmed && area <= MAX_FINE_SOURCE_AREA) {
    GreyPixels fine = upscaleByTwo(grey, width, height);
    fine = upscaleByTwo(fine.pixels, fine.width, fine.height);
    HybridBinarizer binarizer(
        std::make_shared<RGBLuminanceSource>(fine.pixels, fine.width, fine.height, true));
    const auto matrix = binarizer.BlackMatrix();
    // Only where three finder candidates could be one symbol's corners.
    const auto best =
        matrix ? Internal::FallbackDetector::rankTriples(Internal::FallbackDetector(*matrix).candidates(1), 1)
               : std::vector<Internal::FinderPatternInfo>{};
    if (!best.empty()) {
      const float moduleSize =
          (best[0].TopLeft().EstimatedModuleSize() + best[0].TopRight().EstimatedModuleSize() +
           best[0].BottomLeft().EstimatedModuleSize()) /
          3.0f;
      const int radius =
          std::clamp(saturatingToInt(std::nearbyint(1.5f * moduleSize)), MIN_FINE_RADIUS, MAX_FINE_RADIUS);
      const BitMatrix modules = localMeanThreshold(fine.pixels, fine.width, fine.height, radius, 0);
      if (auto decoded = decodeMatrix(*matrix, hints, true, 1, FINE_MAX_TRIPLES, points, nullptr, &modules)) {
        // A fine pixel's centre lies at (x + 0.5) / 4 - 0.5 in this image.
        for (auto& p : points) p = ResultPoint((p.X() + 0.5f) * 0.25f - 0.5f, (p.Y() + 0.5f) * 0.25f - 0.5f);
        return decoded;
      }
    }
  }
  return nullptr;
}

std::optional<BitMatrix> QRCodeReader::extractPureBits(const BitMatrix& image) {
  const auto leftTopBlack = image.getTopLeftOnBit();
  const auto rightBottomBlack = image.getBottomRightOnBit();
  if (!leftTopBlack || !rightBottomBlack) return std::nullopt;

  const auto moduleSizeFound = moduleSize(*leftTopBlack, image);
  if (!moduleSizeFound) return std::nullopt;
  const float size = *moduleSizeFound;

  int top = (*leftTopBlack)[1];
  const int bottom = (*rightBottomBlack)[1];
  int left = (*leftTopBlack)[0];
  int right = (*rightBottomBlack)[0];

  if (left >= right || top >= bottom) return std::nullopt;

  if (bottom - top != right - left) {
    // The bottom-right module is light, so the last dark pixel lies further left: the symbol is
    // square, so take its width from its height.
    right = left + (bottom - top);
    if (right >= image.Width()) return std::nullopt;
  }

  // Module counts rounded half to even, as the standard rounding of a float does.
  const int matrixWidth = saturatingToInt(std::nearbyint(static_cast<float>(right - left + 1) / size));
  const int matrixHeight = saturatingToInt(std::nearbyint(static_cast<float>(bottom - top + 1) / size));
  if (matrixWidth <= 0 || matrixHeight <= 0) return std::nullopt;
  if (matrixHeight != matrixWidth) return std::nullopt;
  // No QR Code is larger than version 40; a bigger grid could only fail to decode later, and on a
  // huge image its allocation alone would be unbounded.
  if (matrixWidth > 177) return std::nullopt;

  // Sample module centres: start half a module in from the top-left corner.
  const int nudge = saturatingToInt(size / 2.0f);
  top += nudge;
  left += nudge;

  // The last sample must stay on the symbol: `right` is its last dark column, itself a valid
  // place to sample. (Measuring against right - 1 would refuse every symbol drawn at one pixel
  // per module, where the nudge is 0 and the last module is exactly column `right`.)
  const int nudgedTooFarRight = left + saturatingToInt(static_cast<float>(matrixWidth - 1) * size) - right;
  if (nudgedTooFarRight > 0) {
    if (nudgedTooFarRight > nudge) return std::nullopt;  // the grid does not fit the symbol either way
    left -= nudgedTooFarRight;
  }
  const int nudgedTooFarDown = top + saturatingToInt(static_cast<float>(matrixHeight - 1) * size) - bottom;
  if (nudgedTooFarDown > 0) {
    if (nudgedTooFarDown > nudge) return std::nullopt;
    top -= nudgedTooFarDown;
  }

  BitMatrix bits(matrixWidth, matrixHeight);
  for (int y = 0; y < matrixHeight; y++) {
    const int iOffset = top + saturatingToInt(static_cast<float>(y) * size);
    for (int x = 0; x < matrixWidth; x++) {
      if (image.get(left + saturatingToInt(static_cast<float>(x) * size), iOffset)) bits.set(x, y);
    }
  }
  return bits;
}

}  // namespace Kodrin::QrCode
