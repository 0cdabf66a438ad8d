// Aztec reading: the bull's-eye at the image centre first, then bull's-eyes found anywhere in the
// image; each symbol as seen and as its mirror image.
#include "kodrin/aztec/AztecReader.h"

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

std::shared_ptr<Result> AztecReader::decode(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  const auto blackMatrix = image.BlackMatrix();
  if (!blackMatrix) return nullptr;

  Decoded found;
  try {
    Internal::Detector detector(*blackMatrix);
    found = detectAndDecode([&](bool isMirror) { return detector.detect(isMirror); });
    if (!found.decoderResult) {
      // The design's search only looks at the image centre; a symbol elsewhere (or one the white
      // rectangle misjudges) is found by its rings.
      for (const auto& center : Common::Detector::ConcentricRingFinder::find(*blackMatrix, 9)) {
        found = detectAndDecode([&](bool isMirror) {
          return detector.detectAt({center.x, center.y}, isMirror);
        });
        if (found.decoderResult) break;
        found = detectAndDecode([&](bool isMirror) {
          return detector.detectByRingSides({center.x, center.y}, center.moduleSize, isMirror);
        });
        if (found.decoderResult) break;
      }
    }
  } catch (const ReaderException&) {
    return nullptr;
  }
  if (!found.decoderResult) return nullptr;

  const auto& points = found.detectorResult->Points();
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
