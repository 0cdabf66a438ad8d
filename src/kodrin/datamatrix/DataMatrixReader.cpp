// Data Matrix reading: pure extraction or detection, the wider search, decoding and the result.
#include "kodrin/datamatrix/DataMatrixReader.h"

#include "kodrin/core/Errors.h"
#include "kodrin/datamatrix/detector/Detector.h"
#include "kodrin/image/BinaryBitmap.h"

namespace Kodrin::DataMatrix {

namespace {

// The grid reflected in its diagonal through the bottom-left corner: a mirrored symbol, oriented
// by its L, samples as this reflection of the real one.
BitMatrix antiTransposed(const BitMatrix& bits) {
  const int width = bits.Width();
  const int height = bits.Height();
  BitMatrix t(height, width);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      if (bits.get(x, y)) t.set(height - 1 - y, width - 1 - x);
  return t;
}

// The length of the dark run from (x, y) to the right; nullopt when it reaches the edge.
std::optional<int> moduleSize(const std::array<int, 2>& leftTopBlack, const BitMatrix& image) {
  const int width = image.Width();
  int x = leftTopBlack[0];
  const int y = leftTopBlack[1];
  while (x < width && image.get(x, y)) x++;
  if (x == width) return std::nullopt;
  const int size = x - leftTopBlack[0];
  if (size == 0) return std::nullopt;
  return size;
}

}  // namespace

std::shared_ptr<Common::DecoderResult> DataMatrixReader::decodeEitherWay(const BitMatrix& bits) {
  if (auto result = decoder.decode(bits)) return result;
  return decoder.decode(antiTransposed(bits));
}

std::shared_ptr<Result> DataMatrixReader::decode(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  const auto blackMatrix = image.BlackMatrix();
  if (!blackMatrix) return nullptr;

  std::shared_ptr<Common::DecoderResult> decoderResult;
  std::vector<ResultPoint> points;
  try {
    if (hints && hints->has(DecodeHintType::PURE_BARCODE)) {
      if (auto bits = extractPureBits(*blackMatrix)) decoderResult = decodeEitherWay(*bits);
    } else {
      Internal::Detector detector(*blackMatrix);
      if (auto detectorResult = detector.detect()) {
        decoderResult = decoder.decode(*detectorResult->Bits());
        if (decoderResult) points = detectorResult->Points();
      }
    }
    if (!decoderResult) {
      // Nothing found the standard way: search wider (and, for a pure image, as a general one).
      Internal::Detector detector(*blackMatrix);
      detector.search(
          [&](const Common::DetectorResult& candidate) {
            decoderResult = decodeEitherWay(*candidate.Bits());
            if (decoderResult) points = candidate.Points();
            return decoderResult != nullptr;
          },
          hints.get());
    }
  } catch (const ReaderException&) {
    return nullptr;
  }
  if (!decoderResult) return nullptr;

  auto result = std::make_shared<Result>(decoderResult->Text(), decoderResult->RawBytes(), points,
                                         BarcodeFormat::DATA_MATRIX);
  if (const auto& byteSegments = decoderResult->ByteSegments())
    result->putMetadata(ResultMetadataType::BYTE_SEGMENTS, *byteSegments);
  if (const auto& ecLevel = decoderResult->ECLevel())
    result->putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, *ecLevel);
  return result;
}

std::optional<BitMatrix> DataMatrixReader::extractPureBits(const BitMatrix& image) {
  const auto leftTopBlack = image.getTopLeftOnBit();
  const auto rightBottomBlack = image.getBottomRightOnBit();
  if (!leftTopBlack || !rightBottomBlack) return std::nullopt;

  const auto size = moduleSize(*leftTopBlack, image);
  if (!size) return std::nullopt;
  const int module = *size;

  int top = (*leftTopBlack)[1];
  const int bottom = (*rightBottomBlack)[1];
  int left = (*leftTopBlack)[0];
  const int right = (*rightBottomBlack)[0];

  const int matrixWidth = (right - left + 1) / module;
  const int matrixHeight = (bottom - top + 1) / module;
  if (matrixWidth <= 0 || matrixHeight <= 0) return std::nullopt;
  // No symbol is larger than 144 modules a side; a bigger grid would only fail later.
  if (matrixWidth > 144 || matrixHeight > 144) return std::nullopt;

  const int nudge = module / 2;
  top += nudge;
  left += nudge;

  BitMatrix bits(matrixWidth, matrixHeight);
  for (int y = 0; y < matrixHeight; y++) {
    const int iOffset = top + y * module;
    if (iOffset >= image.Height()) return std::nullopt;
    for (int x = 0; x < matrixWidth; x++) {
      const int xOffset = left + x * module;
      if (xOffset >= image.Width()) return std::nullopt;
      if (image.get(xOffset, iOffset)) bits.set(x, y);
    }
  }
  return bits;
}

}  // namespace Kodrin::DataMatrix
