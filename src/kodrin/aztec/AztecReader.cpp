// Aztec reading: the bull's-eye at the image centre first, then bull's-eyes found anywhere in the
// image; each symbol as seen and as its mirror image.
#include "kodrin/aztec/AztecReader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kodrin/aztec/AztecResultMetadata.h"
#include "kodrin/aztec/decoder/Decoder.h"
#include "kodrin/aztec/detector/Detector.h"
#include "kodrin/common/detector/ConcentricRingFinder.h"
#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GreyResampling.h"

namespace Kodrin::Aztec {

using Internal::AztecDetectorResult;

namespace {

struct Decoded {
  std::shared_ptr<Common::DecoderResult> decoderResult;
  std::optional<AztecDetectorResult> detectorResult;
};

// Decodes a symbol the detector finds through `detect(isMirror)`, as seen and then mirrored.
template <class Detect>
Decoded detectAndDecode(Detect&& detect) {
  Internal::Decoder decoder;
  for (bool isMirror : {false, true}) {
    auto detectorResult = detect(isMirror);
    if (!detectorResult) continue;
    // An Aztec rune carries its byte in the mode message alone: its text is the byte in decimal.
    if (detectorResult->NbLayers() == 0)
      return {std::make_shared<Common::DecoderResult>(
                  std::nullopt, std::to_string(detectorResult->NbDatablocks()), std::nullopt, std::nullopt),
              std::move(detectorResult)};
    if (auto decoderResult = decoder.decode(*detectorResult))
      return {std::move(decoderResult), std::move(detectorResult)};
  }
  return {};
}

}  // namespace

namespace {

using Common::Detector::ConcentricRingFinder;
using Common::Detector::RingCenter;

// Each of `centers` (but those in `skip`, tried already) by its corners and by its sides.
Decoded searchCenters(Internal::Detector& detector, const std::vector<RingCenter>& centers,
                      const std::vector<RingCenter>& skip = {}) {
  for (const auto& center : centers) {
    if (std::any_of(skip.begin(), skip.end(),
                    [&](const RingCenter& c) { return c.x == center.x && c.y == center.y; }))
      continue;
    Decoded found = detectAndDecode([&](bool isMirror) {
      return detector.detectAt({center.x, center.y}, isMirror);
    });
    if (found.decoderResult) return found;
    found = detectAndDecode([&](bool isMirror) {
      return detector.detectByRingSides({center.x, center.y}, center.moduleSize, isMirror);
    });
    if (found.decoderResult) return found;
  }
  return {};
}

// The standard search from the image centre, then (where it finds nothing) every bull's-eye of
// `centers` (the ring search's, by default).
Decoded search(const BitMatrix& matrix, const std::vector<RingCenter>* centers = nullptr) {
  Internal::Detector detector(matrix);
  Decoded found = detectAndDecode([&](bool isMirror) { return detector.detect(isMirror); });
  if (found.decoderResult) return found;
  if (centers) return searchCenters(detector, *centers);
  return searchCenters(detector, ConcentricRingFinder::find(matrix, 9));
}

// Symbols of one or two pixels per module leave too few pixels for the ring edges; the same
// search on the image drawn three times larger reads them. Only small images are enlarged.
constexpr int UPSCALE = 3;
constexpr std::int64_t MAX_UPSCALED_PIXELS = 400 * 400;

BitMatrix upscaled(const BitMatrix& matrix) {
  BitMatrix big(matrix.Width() * UPSCALE, matrix.Height() * UPSCALE);
  for (int y = 0; y < matrix.Height(); y++)
    for (int x = 0; x < matrix.Width(); x++)
      if (matrix.get(x, y)) big.setRegion(x * UPSCALE, y * UPSCALE, UPSCALE, UPSCALE);
  return big;
}

// Symbols at a size between whole pixels per module (2.5, say) have modules alternately two and
// three pixels wide once binarized: the bull's-eye's rings fail their proportions and the grid's
// pitch drifts across a large symbol. Interpolating the grey image before binarizing keeps each
// edge within a fraction of a pixel. Done around each small-moduled bull's-eye the ring search
// finds, in a square that holds the largest symbol: four times finer, or twice where that would
// exceed MAX_FINE_PIXELS.
constexpr std::int64_t MAX_FINE_PIXELS = 1024 * 1024 * 4;
constexpr int MAX_FINE_CANDIDATES = 3;
constexpr float MAX_FINE_MODULE = 6.0f;
// Half the side of the largest symbol, in modules, with room for a skewed view.
constexpr float FINE_HALF_SIDE = 90.0f;

// The bull's-eye found from grey pixels interpolated `factor` times finer, as points of the
// image: fine pixel u lies at (u + 0.5) / factor - 0.5 of the crop at (left, top).
void addFinePoints(const Decoded& found, int factor, int left, int top, std::vector<ResultPoint>& points) {
  const auto f = static_cast<float>(factor);
  for (const auto& p : found.detectorResult->Points())
    points.emplace_back((p.X() + 0.5f) / f - 0.5f + static_cast<float>(left),
                        (p.Y() + 0.5f) / f - 0.5f + static_cast<float>(top));
}

Decoded searchFine(const LuminanceSource& source, const std::vector<RingCenter>& centers,
                   std::vector<ResultPoint>& points) {
  auto searchIn = [&](const GreyPixels& grey, int left, int top) {
    int factor = 1;
    const auto fine = interpolatedBlackMatrix(grey.pixels, grey.width, grey.height, MAX_FINE_PIXELS, factor);
    if (!fine) return Decoded{};
    Decoded found = search(*fine);
    if (found.decoderResult) addFinePoints(found, factor, left, top, points);
    return found;
  };
  int tried = 0;
  for (const auto& center : centers) {
    if (center.moduleSize > MAX_FINE_MODULE) continue;
    if (++tried > MAX_FINE_CANDIDATES) break;
    const int half = static_cast<int>(FINE_HALF_SIDE * std::max(1.0f, center.moduleSize)) + 8;
    const int left = std::max(0, center.x - half);
    const int top = std::max(0, center.y - half);
    Decoded found = searchIn(cropGrey(source, left, top, 2 * half + 1, 2 * half + 1), left, top);
    if (found.decoderResult) return found;
  }
  return {};
}

// A large full-range symbol's reference grid crosses itself every 16 modules in runs that pass
// the ring search's row and column test; its crossings can outnumber and outrank the bull's-eye,
// which then never gets tried. The centres that also show equal rings along both diagonals (few
// besides bull's-eyes), where the searches above found nothing.
Decoded searchConfirmedRings(const BitMatrix& matrix, const std::vector<RingCenter>& tried) {
  Internal::Detector detector(matrix);
  return searchCenters(detector, ConcentricRingFinder::find(matrix, 9, 1, true), tried);
}

// A whole small image drawn at a size between whole pixels per module, interpolated before
// binarizing (see searchFine): the ring search on the binarized image at its own size may find
// no bull's-eye at all to start from, and the reference grid's crossings in the finer one are
// told from it along the diagonals. Only images of at most MAX_WHOLE_FINE_PIXELS, trying harder.
constexpr std::int64_t MAX_WHOLE_FINE_PIXELS = 512 * 512;

Decoded searchWholeFine(const LuminanceSource& source, std::vector<ResultPoint>& points) {
  if (std::int64_t{source.Width()} * source.Height() > MAX_WHOLE_FINE_PIXELS) return {};
  int factor = 1;
  const auto fine = interpolatedBlackMatrix(source, MAX_FINE_PIXELS, factor);
  if (!fine) return {};
  const auto centers = ConcentricRingFinder::find(*fine, 9, 1, true);
  Decoded found = search(*fine, &centers);
  if (found.decoderResult) addFinePoints(found, factor, 0, 0, points);
  return found;
}

}  // namespace

std::shared_ptr<Result> AztecReader::decode(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  const auto blackMatrix = image.BlackMatrix();
  if (!blackMatrix) return nullptr;

  Decoded found;
  std::vector<ResultPoint> points;
  try {
    const auto centers = ConcentricRingFinder::find(*blackMatrix, 9);
    found = search(*blackMatrix, &centers);
    if (found.decoderResult) {
      points = found.detectorResult->Points();
    } else if (std::int64_t{blackMatrix->Width()} * blackMatrix->Height() <= MAX_UPSCALED_PIXELS) {
      found = search(upscaled(*blackMatrix));
      if (found.decoderResult)
        for (const auto& p : found.detectorResult->Points())
          points.emplace_back(p.X() / static_cast<float>(UPSCALE), p.Y() / static_cast<float>(UPSCALE));
    }
    if (!found.decoderResult) found = searchFine(*image.Source(), centers, points);
    if (!found.decoderResult) {
      found = searchConfirmedRings(*blackMatrix, centers);
      if (found.decoderResult) points = found.detectorResult->Points();
    }
    // Interpolating a whole image costs many times the search above on a small image that holds
    // no symbol: trying harder only.
    const bool tryHarder = hints && hints->has(DecodeHintType::TRY_HARDER);
    if (!found.decoderResult && tryHarder) found = searchWholeFine(*image.Source(), points);
  } catch (const ReaderException&) {
    return nullptr;
  }
  if (!found.decoderResult) return nullptr;

  if (hints)
    if (const auto* callback = hints->get<ResultPointCallback>(DecodeHintType::NEED_RESULT_POINT_CALLBACK);
        callback && *callback)
      for (const auto& point : points) (*callback)(point);

  auto result = std::make_shared<Result>(found.decoderResult->Text(), found.decoderResult->RawBytes(), points,
                                         BarcodeFormat::AZTEC);
  if (const auto& byteSegments = found.decoderResult->ByteSegments())
    result->putMetadata(ResultMetadataType::BYTE_SEGMENTS, *byteSegments);
  if (const auto& ecLevel = found.decoderResult->ECLevel())
    result->putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, *ecLevel);
  result->putMetadata(ResultMetadataType::AZTEC_EXTRA_METADATA,
                      std::make_shared<const Internal::AztecResultMetadata>(
                          found.detectorResult->isCompact(), found.detectorResult->NbDatablocks(),
                          found.detectorResult->NbLayers()));
  return result;
}

}  // namespace Kodrin::Aztec
