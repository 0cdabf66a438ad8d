// PixelData: a rendered image as 32-bit pixels (blue, green, red, alpha bytes), rows top to bottom.
//
// The row count is called Heigth, the public name callers know; Height is a correctly spelt alias
// of the same value.
#pragma once

#include <cstdint>
#include <vector>

namespace Kodrin::Platform {
class WriteableBitmap;
}

namespace Kodrin::Rendering {

class PixelData {
 public:
  PixelData() = default;
  PixelData(int width, int height, std::vector<std::uint8_t> pixel)
      : pixel_(std::move(pixel)), width_(width), heigth_(height) {}

  // Width x Heigth x 4 bytes, each pixel B, G, R, A.
  const std::vector<std::uint8_t>& Pixel() const noexcept { return pixel_; }
  std::vector<std::uint8_t>& Pixel() noexcept { return pixel_; }
  void setPixel(std::vector<std::uint8_t> value) { pixel_ = std::move(value); }

  int Width() const noexcept { return width_; }
  void setWidth(int value) noexcept { width_ = value; }
  int Heigth() const noexcept { return heigth_; }
  void setHeigth(int value) noexcept { heigth_ = value; }
  int Height() const noexcept { return heigth_; }
  void setHeight(int value) noexcept { heigth_ = value; }

  // A writeable bitmap (include kodrin/core/WriteableBitmap.h to call this) of Width x Heigth pixels
  // holding the Pixel bytes from byte 0, marked for redraw. ArgumentException (parameter "Pixel") when Pixel
  // holds more bytes than the bitmap, and whatever the bitmap raises for a negative or oversized size; a
  // shorter Pixel leaves the rest of the bitmap as created.
  Platform::WriteableBitmap ToBitmap() const;

 private:
  std::vector<std::uint8_t> pixel_;
  int width_ = 0;
  int heigth_ = 0;
};

}  // namespace Kodrin::Rendering
