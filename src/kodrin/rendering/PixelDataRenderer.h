// PixelDataRenderer: renders a matrix into a PixelData buffer, module by module.
#pragma once

#include <memory>

#include "kodrin/core/Color.h"
#include "kodrin/core/FontFamily.h"
#include "kodrin/rendering/IBarcodeRenderer.h"

namespace Kodrin::Rendering {

class PixelDataRenderer : public IBarcodeRenderer {
 public:
  using IBarcodeRenderer::Render;

  // Rows kept free below a one-dimensional symbol when its text is rendered.
  static constexpr int TEXT_BAND_ROWS = 16;

  PixelDataRenderer() = default;

  // The default font family of the process: none.
  static std::shared_ptr<const Platform::FontFamily> DefaultFontFamily() noexcept { return nullptr; }

  Platform::Color Foreground() const noexcept { return foreground_; }
  void setForeground(Platform::Color value) noexcept { foreground_ = value; }
  Platform::Color Background() const noexcept { return background_; }
  void setBackground(Platform::Color value) noexcept { background_ = value; }
  // Stored for callers; Render draws no text.
  std::shared_ptr<const Platform::FontFamily> FontFamily() const noexcept { return fontFamily_; }
  void setFontFamily(std::shared_ptr<const Platform::FontFamily> value) noexcept {
    fontFamily_ = std::move(value);
  }
  double FontSize() const noexcept { return fontSize_; }
  void setFontSize(double value) noexcept { fontSize_ = value; }

  // The matrix at the largest whole scale that fits the options' WIDTH x HEIGHT (never smaller
  // than the matrix), in the top-left corner; surplus and a one-dimensional symbol's text band
  // (its last TEXT_BAND_ROWS matrix rows) are background. ArgumentException when the image would
  // exceed the library's size cap; InvalidCastException for a wrongly typed WIDTH, HEIGHT or
  // PURE_BARCODE hint.
  PixelData Render(const BitMatrix& matrix, BarcodeFormat format, const std::optional<std::string>& content,
                   const EncodingOptions* options) override;

 private:
  Platform::Color foreground_ = Platform::Colors::Black;
  Platform::Color background_ = Platform::Colors::White;
  std::shared_ptr<const Platform::FontFamily> fontFamily_ = DefaultFontFamily();
  double fontSize_ = 10.0;
};

}  // namespace Kodrin::Rendering
