// A luminance source converted once, at construction, from a raw pixel buffer in one of the
// BitmapFormat layouts.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kodrin/image/BaseLuminanceSource.h"
#include "kodrin/image/BitmapFormat.h"

namespace Kodrin {

class RGBLuminanceSource : public BaseLuminanceSource {
 public:
  // Errors, all raised before any pixel is read:
  // - negative or oversized width / height: ArgumentException;
  // - Unknown format on an image of 0 pixels: ArithmeticException (division by zero);
  // - Unknown format whose bytes per pixel are not 1 to 4: ArgumentException "The bitmap format
  //   could not be determined. Please specify the correct value.";
  // - a value outside the enumeration: ArgumentException "The bitmap format isn't supported.";
  // - a buffer that ends inside a pixel before every grey value is filled:
  //   IndexOutOfRangeException. A buffer that ends on a pixel boundary leaves the rest 0.
  RGBLuminanceSource(std::span<const std::uint8_t> rgbRawBytes, int width, int height,
                     BitmapFormat bitmapFormat);
  // RGB24.
  RGBLuminanceSource(std::span<const std::uint8_t> rgbRawBytes, int width, int height);
  // Gray8, whatever is8Bit says.
  RGBLuminanceSource(std::span<const std::uint8_t> rgbRawBytes, int width, int height, bool is8Bit);

  // Bytes per pixel = buffer length / (width x height): 1 Gray8, 2 RGB565, 3 RGB24, 4 RGB32.
  static BitmapFormat DetermineBitmapFormat(std::span<const std::uint8_t> rgbRawBytes, int width, int height);

  // Zeroed grey data of the given size (public so std::make_shared can reach it; used when a
  // crop or rotation hands over a new grey array).
  RGBLuminanceSource(int width, int height);

 protected:
  std::shared_ptr<LuminanceSource> CreateLuminanceSource(std::vector<std::uint8_t> newLuminances, int width,
                                                         int height) const override;
  void CalculateLuminance(std::span<const std::uint8_t> rgbRawBytes, BitmapFormat bitmapFormat);
};

// The same conversion, always from RGB565 input.
class RGB565LuminanceSource : public RGBLuminanceSource {
 public:
  RGB565LuminanceSource(std::span<const std::uint8_t> rgb565RawData, int width, int height);
  RGB565LuminanceSource(int width, int height);

 protected:
  std::shared_ptr<LuminanceSource> CreateLuminanceSource(std::vector<std::uint8_t> newLuminances, int width,
                                                         int height) const override;
};

}  // namespace Kodrin
