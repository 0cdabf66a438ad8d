// MaxiCode reading: pure-image sampling first, then the bull's-eye search.
#include "kodrin/maxicode/MaxiCodeReader.h"

#include <algorithm>
#include <cstdint>

#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GreyResampling.h"
#include "kodrin/maxicode/detector/Detector.h"

namespace Kodrin::MaxiCode {

namespace {

// The most pixels the interpolated image of the further pass may have.
constexpr std::int64_t MAX_FINE_PIXELS = 1024 * 1024 * 4;
// The bull's-eyes a default read looks at more closely, and the largest of them (across the
// rings, in pixels: some 9.5 modules).
constexpr int MAX_FINE_BULLSEYES = 1;
constexpr float MAX_FINE_BULLSEYE_SIZE = 40.0f;

std::shared_ptr<Result> toResult(const Common::DecoderResult& decoderResult, ResultPoints points) {
  auto result = std::make_shared<Result>(decoderResult.Text(), decoderResult.RawBytes(), std::move(points),
                                         BarcodeFormat::MAXICODE);
  if (const auto& ecLevel = decoderResult.ECLevel())
    result->putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, *ecLevel);
  return result;
}

}  // namespace

std::shared_ptr<Result> MaxiCodeReader::decode(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  const auto blackMatrix = image.BlackMatrix();
  if (!blackMatrix) return nullptr;

  try {
    if (hints && hints->has(DecodeHintType::PURE_BARCODE)) {
      if (auto bits = extractPureBits(*blackMatrix)) {
        if (auto decoderResult = decoder_.decode(*bits, hints.get())) return toResult(*decoderResult, {});
      }
    }
    // Not a pure image, or not read as one: look for the bull's-eye.
    const bool tryHarder = hints && hints->has(DecodeHintType::TRY_HARDER);
    std::shared_ptr<Result> result;
    // `matrix` holds the image from (left, top) on, `factor` times finer.
    std::vector<Internal::Detector::Found> closer;
    const auto search = [&](const BitMatrix& matrix, float factor, int left = 0, int top = 0,
                            std::vector<Internal::Detector::Found>* small = nullptr) {
      Internal::Detector(matrix).detect(
          tryHarder,
          [&](const Internal::Detector::Candidate& candidate) {
            if (auto decoderResult = decoder_.decode(candidate.bits, hints.get()))
              result = toResult(
                  *decoderResult,
                  {ResultPoint((candidate.center.X() + 0.5f) / factor - 0.5f + static_cast<float>(left),
                               (candidate.center.Y() + 0.5f) / factor - 0.5f + static_cast<float>(top))});
            return result != nullptr;
          },
          small);
    };
    search(*blackMatrix, 1.0f, 0, 0, tryHarder ? nullptr : &closer);
    if (result) return result;
    // Small symbols (a few pixels per module, or a size between whole pixels) lose their rings'
    // proportions and the hexagons' rows in binarizing: with TRY_HARDER, once more on the grey
    // image interpolated between pixels first.
    int factor = 1;
    if (!tryHarder) {
      // By default only round the few bull's-eyes the binarized image shows with rings down to a
      // pixel wide: a crop that holds the symbol, interpolated.
      int tried = 0;
      for (const auto& bullseye : closer) {
        // Rings of a symbol of four or more pixels per module keep their shape as they are.
        if (bullseye.size > MAX_FINE_BULLSEYE_SIZE) continue;
        if (++tried > MAX_FINE_BULLSEYES) break;
        // The symbol reaches some 1.7 ring widths from its centre, more when seen at a slant.
        const int half = static_cast<int>(2.5f * bullseye.size) + 4;
        const int left = std::max(0, static_cast<int>(bullseye.center.X()) - half);
        const int top = std::max(0, static_cast<int>(bullseye.center.Y()) - half);
        const auto crop = cropGrey(*image.Source(), left, top, 2 * half + 1, 2 * half + 1);
        // Twice finer: enough for rings of one or two pixels, at a quarter of the cost of four times.
        const std::int64_t twice = 4 * std::int64_t{crop.width} * crop.height;
        if (const auto fine = interpolatedBlackMatrix(crop.pixels, crop.width, crop.height,
                                                      std::min(twice, MAX_FINE_PIXELS), factor))
          search(*fine, static_cast<float>(factor), left, top);
        if (result) return result;
      }
      return nullptr;
    }
    if (const auto fine = interpolatedBlackMatrix(*image.Source(), MAX_FINE_PIXELS, factor))
      search(*fine, static_cast<float>(factor));
    return result;
  } catch (const ReaderException&) {
    return nullptr;
  }
  return nullptr;
}

std::optional<BitMatrix> MaxiCodeReader::extractPureBits(const BitMatrix& image) {
  const auto enclosingRectangle = image.getEnclosingRectangle();
  if (!enclosingRectangle) return std::nullopt;
  const auto [left, top, width, height] = *enclosingRectangle;

  // In 64 bits: width * 29 and the like overflow 32 bits for huge images.
  BitMatrix bits(MATRIX_WIDTH, MATRIX_HEIGHT);
  for (int y = 0; y < MATRIX_HEIGHT; ++y) {
    const std::int64_t iy = top + (std::int64_t{y} * height + height / 2) / MATRIX_HEIGHT;
    for (int x = 0; x < MATRIX_WIDTH; ++x) {
      // Odd rows are shifted right by half a module: the hexagons' rows interlock.
      const std::int64_t ix =
          left + (std::int64_t{x} * width + width / 2 + (std::int64_t{y & 1} * width) / 2) / MATRIX_WIDTH;
      if (ix < image.Width() && iy < image.Height() && image.get(static_cast<int>(ix), static_cast<int>(iy)))
        bits.set(x, y);
    }
  }
  return bits;
}

}  // namespace Kodrin::MaxiCode
