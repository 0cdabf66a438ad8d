// Aztec reading: the bull's-eye at the image centre first, then bull's-eyes found anywhere in the
// image; each symbol as seen and as its mirror image.
#include "kodrin/aztec/AztecReader.h"

#include <cstdint>
#include <vector>

#include "kodrin/aztec/AztecResultMetadata.h"
#include "kodrin/aztec/decoder/Decoder.h"
#include "kodrin/aztec/detector/Detector.h"
#include "kodrin/common/detector/ConcentricRingFinder.h"
#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"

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
    if (auto decoderResult = decoder.decode(*detectorResult))
      return {std::move(decoderResult), std::move(detectorResult)};
  }
  return {};
}

}  // namespace

namespace {

// The standard search from the image centre, then (where it finds nothing) every bull's-eye the
// ring search finds, each by its corners and by its sides.
Decoded search(const BitMatrix& matrix) {
  Internal::Detector detector(matrix);
  Decoded found = detectAndDecode([&](bool isMirror) { return detector.detect(isMirror); });
  if (found.decoderResult) return found;
  for (const auto& center : Common::Detector::ConcentricRingFinder::find(matrix, 9)) {
    found = detectAndDecode([&](bool isMirror) { return detector.detectAt({center.x, center.y}, isMirror); });
    if (found.decoderResult) return found;
    found = detectAndDecode([&](bool isMirror) {
      return detector.detectByRingSides({center.x, center.y}, center.moduleSize, isMirror);
    });
    if (found.decoderResult) return found;
  }
  return {};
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

}  // namespace

std::shared_ptr<Result> AztecReader::decode(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  const auto blackMatrix = image.BlackMatrix();
  if (!blackMatrix) return nullptr;

  Decoded found;
  std::vector<ResultPoint> points;
  try {
    found = search(*blackMatrix);
    if (found.decoderResult) {
      points = found.detectorResult->Points();
    } else if (std::int64_t{blackMatrix->Width()} * blackMatrix->Height() <= MAX_UPSCALED_PIXELS) {
      found = search(upscaled(*blackMatrix));
      if (found.decoderResult)
        for (const auto& p : found.detectorResult->Points())
          points.emplace_back(p.X() / static_cast<float>(UPSCALE), p.Y() / static_cast<float>(UPSCALE));
    }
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
