// Our stand-in for the platform's writeable bitmap: a fixed-size buffer of 4 bytes per pixel in
// blue, green, red, alpha order, rows top to bottom, and a redraw request that is counted.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Kodrin::Platform {

class WriteableBitmap {
 public:
  // A transparent-black bitmap; ArgumentException for negative or oversized dimensions.
  WriteableBitmap(int pixelWidth, int pixelHeight);

  int PixelWidth() const noexcept { return pixelWidth_; }
  int PixelHeight() const noexcept { return pixelHeight_; }
  // PixelWidth() x PixelHeight() x 4 bytes: B, G, R, A per pixel.
  std::span<std::uint8_t> PixelBuffer() noexcept { return pixels_; }
  std::span<const std::uint8_t> PixelBuffer() const noexcept { return pixels_; }

  // Asks for a redraw after the pixels changed; here it only counts the requests.
  void Invalidate() noexcept { ++invalidateCount_; }
  int InvalidateCount() const noexcept { return invalidateCount_; }

 private:
  int pixelWidth_;
  int pixelHeight_;
  std::vector<std::uint8_t> pixels_;
  int invalidateCount_ = 0;
};

}  // namespace Kodrin::Platform
