// IBarcodeRenderer: turns an encoded matrix into a pixel image.
//
// `content` is the encoded text, or std::nullopt when there is none; `options` may be nullptr.
// Implementations override the four-argument Render and add `using IBarcodeRenderer::Render;`
// so that the three-argument form stays visible on the derived class.
#pragma once

#include <optional>
#include <string>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/EncodingOptions.h"
#include "kodrin/rendering/PixelData.h"

namespace Kodrin::Rendering {

class IBarcodeRenderer {
 public:
  virtual ~IBarcodeRenderer() = default;

  PixelData Render(const BitMatrix& matrix, BarcodeFormat format, const std::optional<std::string>& content) {
    return Render(matrix, format, content, nullptr);
  }
  virtual PixelData Render(const BitMatrix& matrix, BarcodeFormat format,
                           const std::optional<std::string>& content, const EncodingOptions* options) = 0;
};

}  // namespace Kodrin::Rendering
