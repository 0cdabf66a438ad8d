// PixelDataRenderer: one pass over the output buffer, in memory order.
#include "kodrin/rendering/PixelDataRenderer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kodrin/core/Checked.h"

namespace Kodrin::Rendering {

namespace {

// Formats whose rendering keeps a text band; UPC_E, CODE_93 and every other format fall through to
// false.
bool hasTextBand(BarcodeFormat format) {
  switch (format) {
    case BarcodeFormat::CODE_39:
    case BarcodeFormat::CODE_128:
    case BarcodeFormat::EAN_13:
    case BarcodeFormat::EAN_8:
    case BarcodeFormat::CODABAR:
    case BarcodeFormat::ITF:
    case BarcodeFormat::UPC_A:
    case BarcodeFormat::MSI:
    case BarcodeFormat::PLESSEY:
      return true;
    default:
      return false;
  }
}

// Writes count pixels in B, G, R, A order and returns the byte after them; a count of zero or less
// writes nothing.
std::uint8_t* putPixels(std::uint8_t* out, Platform::Color color, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    *out++ = color.B;
    *out++ = color.G;
    *out++ = color.R;
    *out++ = color.A;
  }
  return out;
}

}  // namespace

PixelData PixelDataRenderer::Render(const BitMatrix& matrix, BarcodeFormat format,
                                    const std::optional<std::string>& content,
                                    const EncodingOptions* options) {
  const int matrixWidth = matrix.Width();
  const int matrixHeight = matrix.Height();
  int width = matrixWidth;
  int height = matrixHeight;

  int textBand = 0;
  // PURE_BARCODE wins over any content, so no band is kept.
  if (options && options->Hints().getOr<bool>(EncodeHintType::PURE_BARCODE, false)) {
    textBand = 0;
  } else if (content && !content->empty() && hasTextBand(format)) {
    textBand = TEXT_BAND_ROWS;
  }

  int scale = 1;
  if (options) {
    width = std::max(width, options->Hints().getOr<int>(EncodeHintType::WIDTH, 0));
    height = std::max(height, options->Hints().getOr<int>(EncodeHintType::HEIGHT, 0));
    // The whole-number scale that fits both sides: a 21 by 21 matrix in 100 by 100 gives 4.
    // Without options the image is the matrix at scale 1.
    scale = std::min(width / matrixWidth, height / matrixHeight);
  }

  std::vector<std::uint8_t> pixels(checkedSize(width, height, 4, "rendered image size"));
  std::uint8_t* out = pixels.data();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // The background pixels right of each row: 100 - 21 * 4 = 16.
  const std::int64_t surplus =
      static_cast<std::int64_t>(width) - static_cast<std::int64_t>(matrixWidth) * scale;

  // The bottom textBand matrix rows are not drawn; their area is left to the fill below.
  const int drawnRows = matrixHeight - textBand;  // negative when the band is taller than the symbol
  for (int y = 0; y < drawnRows; ++y) {
    std::uint8_t* rowStart = out;
    for (int x = 0; x < matrixWidth; ++x)
      out = putPixels(out, matrix.get(x, y) ? foreground_ : background_, scale);
    out = putPixels(out, background_, surplus);
    // The other rows of this module row are the same pixels.
    for (int repeat = 1; repeat < scale; ++repeat) out = std::copy(rowStart, rowStart + rowBytes, out);
  }
  // Fills every byte left, the bottom margin and the text band, with background; the remaining
  // bytes divided by four give the pixel count.
  putPixels(out, background_, (pixels.data() + pixels.size() - out) / 4);

  return PixelData(width, height, std::move(pixels));
}

}  // namespace Kodrin::Rendering
