// Rendering shortcuts for a BitMatrix.
#include "kodrin/rendering/BitMatrixToBitmap.h"

#include "kodrin/writer/BarcodeWriter.h"

namespace Kodrin::Rendering {

namespace {

PixelData renderWithDefaults(const BitMatrix& matrix, BarcodeFormat format,
                             const std::optional<std::string>& content) {
  BarcodeWriter writer;
  writer.setFormat(format);
  return writer.Renderer()->Render(matrix, format, content, writer.Options().get());
}

}  // namespace

PixelData ToBitmap(const BitMatrix& matrix) {
  return renderWithDefaults(matrix, BarcodeFormat::EAN_8, std::nullopt);
}

PixelData ToBitmap(const BitMatrix& matrix, BarcodeFormat format, const std::string& content) {
  return renderWithDefaults(matrix, format, content);
}

}  // namespace Kodrin::Rendering
