// QR Code reading: detection or pure extraction, decoding, and the result with its metadata.
#include "kodrin/qrcode/QRCodeReader.h"

#include <cmath>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/qrcode/decoder/QRCodeDecoderMetaData.h"
#include "kodrin/qrcode/detector/Detector.h"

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
      auto detectorResult = detector.detect(hintMap);
      if (!detectorResult) return nullptr;
      decoderResult = decoder.decode(*detectorResult->Bits(), hintMap);
      points = detectorResult->Points();
    }
  } catch (const ReaderException&) {
    return nullptr;  // a format error is "no symbol here", as an absent result is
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
