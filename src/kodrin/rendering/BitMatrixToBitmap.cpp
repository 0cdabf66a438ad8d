// Rendering shortcuts for a BitMatrix.
#include "kodrin/rendering/BitMatrixToBitmap.h"

#include "kodrin/core/EncodingOptions.h"
#include "kodrin/rendering/PixelDataRenderer.h"

namespace Kodrin::Rendering {

namespace {

// What a new BarcodeWriter renders with: a new PixelDataRenderer and 100 x 100 options. Rendering
// sits below the writer, so the shortcuts build the two themselves.
PixelData renderWithDefaults(const BitMatrix& matrix, BarcodeFormat format,
                             const std::optional<std::string>& content) {
  EncodingOptions options;
  options.setHeight(100);
  options.setWidth(100);
  return PixelDataRenderer().Render(matrix, format, content, &options);
}

}  // namespace

PixelData ToBitmap(const BitMatrix& matrix) {
  return renderWithDefaults(matrix, BarcodeFormat::EAN_8, std::nullopt);
}

PixelData ToBitmap(const BitMatrix& matrix, BarcodeFormat format, const std::string& content) {
  return renderWithDefaults(matrix, format, content);
}

}  // namespace Kodrin::Rendering
