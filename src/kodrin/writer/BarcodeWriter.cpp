// BarcodeWriter: options defaults, encoding through the chosen writer, rendering.
#include "kodrin/writer/BarcodeWriter.h"

#include "kodrin/core/Errors.h"
#include "kodrin/rendering/PixelDataRenderer.h"
#include "kodrin/writer/MultiFormatWriter.h"

namespace Kodrin {

// Renderer starts as a new PixelDataRenderer, while options and encoder stay empty until Options()
// or Encode() fills them in on demand.
BarcodeWriter::BarcodeWriter() : renderer_(std::make_shared<Rendering::PixelDataRenderer>()) {}

// Default options are created once and kept in options_, so later edits through the returned
// pointer carry into Encode and Write; after setOptions(nullptr) the next call builds fresh 100 x
// 100 defaults.
std::shared_ptr<EncodingOptions> BarcodeWriter::Options() {
  if (!options_) {
    auto options = std::make_shared<EncodingOptions>();
    options->setHeight(100);
    options->setWidth(100);
    options_ = std::move(options);
  }
  return options_;
}

BitMatrix BarcodeWriter::Encode(const std::string& contents) {
  std::shared_ptr<Writer> encoder = encoder_;
  // The fallback writer lives only in this local, so encoder_ stays null and every call without a
  // set encoder gets a new MultiFormatWriter.
  if (!encoder) encoder = std::make_shared<MultiFormatWriter>();
  const std::shared_ptr<EncodingOptions> options = Options();
  const EncodeHints& hints = options->Hints();
  // A missing WIDTH or HEIGHT becomes 0, which asks the writer for its smallest output.
  const int width = hints.getOr<int>(EncodeHintType::WIDTH, 0);
  const int height = hints.getOr<int>(EncodeHintType::HEIGHT, 0);
  return encoder->encode(contents, format_, width, height, &hints);
}

Rendering::IBarcodeRenderer& BarcodeWriter::requireRenderer() const {
  if (!renderer_) throw InvalidOperationException("You have to set a renderer instance.");
  return *renderer_;
}

Rendering::PixelData BarcodeWriter::Write(const std::string& contents) {
  // The renderer is checked first, so a missing renderer throws before any encoding work is done.
  Rendering::IBarcodeRenderer& renderer = requireRenderer();
  const BitMatrix matrix = Encode(contents);
  return renderer.Render(matrix, format_, contents, Options().get());
}

Rendering::PixelData BarcodeWriter::Write(const BitMatrix& matrix) {
  Rendering::IBarcodeRenderer& renderer = requireRenderer();
  // std::nullopt tells the renderer there is no content text for this matrix.
  return renderer.Render(matrix, format_, std::nullopt, Options().get());
}

}  // namespace Kodrin
