// Conversion of raw pixel buffers to grey, once, with the integer channel weights.
#include "kodrin/image/RGBLuminanceSource.h"

#include <algorithm>
#include <cstring>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"
#include "kodrin/image/PixelConversion.h"

namespace Kodrin {

namespace {

// Gives the byte stride of each layout. Unknown, and any value outside the enumeration, leaves the
// switch and throws. CalculateLuminance resolves Unknown before calling this, so the throw is
// reached only by out-of-range values.
int bytesPerPixel(BitmapFormat format) {
  switch (format) {
    case BitmapFormat::Gray8:
      return 1;
    case BitmapFormat::RGB565:
      return 2;
    case BitmapFormat::RGB24:
    case BitmapFormat::BGR24:
      return 3;
    case BitmapFormat::RGB32:
    case BitmapFormat::BGR32:
    case BitmapFormat::ARGB32:
    case BitmapFormat::BGRA32:
    case BitmapFormat::RGBA32:
      return 4;
    case BitmapFormat::Unknown:
      break;
  }
  throw ArgumentException("The bitmap format isn't supported.", toString(format));
}

// 5 bits widened to 8 so that 0 stays 0 and 31 becomes 255.
constexpr std::uint32_t widen5(std::uint32_t v) noexcept {
  // Between the ends the scale is nearly linear: for example 16 gives (8432 + 23) >> 6 = 132.
  return (v * 527 + 23) >> 6;
}

// Reads each pixel as a little-endian 16-bit word, with b0 as the low byte. Blue comes from bits 0
// to 4, green from bits 5 to 9 and red from bits 10 to 14; bit 15 is not read.
void convertRGB565(const std::uint8_t* src, std::uint8_t* dst, std::size_t n) noexcept {
  for (std::size_t i = 0; i < n; ++i, src += 2) {
    const std::uint32_t b0 = src[0];
    const std::uint32_t b1 = src[1];
    const std::uint32_t b5 = b0 & 0x1F;
    const std::uint32_t g5 = ((b1 & 0x03) << 3) | ((b0 >> 5) & 0x07);
    const std::uint32_t r5 = (b1 >> 2) & 0x1F;
    dst[i] = BaseLuminanceSource::greyOf(widen5(r5), widen5(g5), widen5(b5));
  }
}

}  // namespace

RGBLuminanceSource::RGBLuminanceSource(int width, int height) : BaseLuminanceSource(width, height) {}

RGBLuminanceSource::RGBLuminanceSource(std::span<const std::uint8_t> rgbRawBytes, int width, int height,
                                       BitmapFormat bitmapFormat)
    : BaseLuminanceSource(width, height) {
  // Fills the grey array the base class holds, whose size CalculateLuminance takes as the pixel
  // count.
  CalculateLuminance(rgbRawBytes, bitmapFormat);
}

RGBLuminanceSource::RGBLuminanceSource(std::span<const std::uint8_t> rgbRawBytes, int width, int height)
    : RGBLuminanceSource(rgbRawBytes, width, height, BitmapFormat::RGB24) {}

// Only the parameter list differs from the RGB24 overload; the flag is never read.
RGBLuminanceSource::RGBLuminanceSource(std::span<const std::uint8_t> rgbRawBytes, int width, int height, bool)
    : RGBLuminanceSource(rgbRawBytes, width, height, BitmapFormat::Gray8) {}

BitmapFormat RGBLuminanceSource::DetermineBitmapFormat(std::span<const std::uint8_t> rgbRawBytes, int width,
                                                       int height) {
  // Worked examples for a 10 x 10 image: 300 bytes gives 3 bytes per pixel (RGB24), 250 gives 2
  // (RGB565), and 301 still gives 3, because the division truncates.
  const std::size_t square = checkedSize(width, height, 1, "The image size");
  // An empty image has no bytes per pixel; reported as the division by zero it is, without one.
  if (square == 0) throw ArithmeticException();
  // Four bytes per pixel is always taken as RGB32, so a fourth channel is ignored rather than used
  // as alpha.
  switch (rgbRawBytes.size() / square) {
    case 1:
      return BitmapFormat::Gray8;
    case 2:
      return BitmapFormat::RGB565;
    case 3:
      return BitmapFormat::RGB24;
    case 4:
      return BitmapFormat::RGB32;
    default:
      throw ArgumentException("The bitmap format could not be determined. Please specify the correct value.");
  }
}

void RGBLuminanceSource::CalculateLuminance(std::span<const std::uint8_t> rgbRawBytes,
                                            BitmapFormat bitmapFormat) {
  if (bitmapFormat == BitmapFormat::Unknown)
    bitmapFormat = DetermineBitmapFormat(rgbRawBytes, width_, height_);
  const auto bpp = static_cast<std::size_t>(bytesPerPixel(bitmapFormat));
  const std::size_t pixels = luminances.size();
  // Worked examples for a 4 x 1 image in RGB24 (4 pixels). A 10-byte buffer gives 3 whole pixels
  // plus 1 stray byte and throws. A 9-byte buffer converts 3 pixels and leaves the fourth
  // untouched. A 14-byte buffer converts all 4 and ignores the extra bytes.
  const std::size_t available = rgbRawBytes.size() / bpp;
  // A buffer that stops inside a pixel before the grey array is full would be read past its end.
  if (available < pixels && rgbRawBytes.size() % bpp != 0) throw IndexOutOfRangeException();
  const std::size_t n = std::min(pixels, available);
  // An empty buffer or a 0-pixel image stops here, so memcpy and the converters are never handed a
  // possibly null pointer.
  if (n == 0) return;
  const std::uint8_t* src = rgbRawBytes.data();
  std::uint8_t* dst = luminances.data();
  using namespace PixelConversion;
  switch (bitmapFormat) {
    case BitmapFormat::Gray8:
      std::memcpy(dst, src, n);
      break;
    case BitmapFormat::RGB24:
      // The first template argument equals bytesPerPixel. The next three are the R, G, B byte
      // offsets, which is why RGB and BGR swap the first and third.
      convertOpaque<3, 0, 1, 2>(src, dst, n);
      break;
    case BitmapFormat::BGR24:
      convertOpaque<3, 2, 1, 0>(src, dst, n);
      break;
    case BitmapFormat::RGB32:
      convertOpaque<4, 0, 1, 2>(src, dst, n);
      break;
    case BitmapFormat::BGR32:
      convertOpaque<4, 2, 1, 0>(src, dst, n);
      break;
    case BitmapFormat::ARGB32:
      // Same R, G, B offsets, with the alpha byte's offset last.
      convertWithAlpha<1, 2, 3, 0>(src, dst, n);
      break;
    case BitmapFormat::BGRA32:
      convertWithAlpha<2, 1, 0, 3>(src, dst, n);
      break;
    case BitmapFormat::RGBA32:
      convertWithAlpha<0, 1, 2, 3>(src, dst, n);
      break;
    case BitmapFormat::RGB565:
      convertRGB565(src, dst, n);
      break;
    case BitmapFormat::Unknown:
      break;  // resolved above
  }
}

std::shared_ptr<LuminanceSource> RGBLuminanceSource::CreateLuminanceSource(
    std::vector<std::uint8_t> newLuminances, int width, int height) const {
  // Wraps the grey array of a crop or rotation as the same class, without converting it again.
  return adoptLuminances<RGBLuminanceSource>(std::move(newLuminances), width, height);
}

RGB565LuminanceSource::RGB565LuminanceSource(std::span<const std::uint8_t> rgb565RawData, int width,
                                             int height)
    : RGBLuminanceSource(rgb565RawData, width, height, BitmapFormat::RGB565) {}

RGB565LuminanceSource::RGB565LuminanceSource(int width, int height) : RGBLuminanceSource(width, height) {}

std::shared_ptr<LuminanceSource> RGB565LuminanceSource::CreateLuminanceSource(
    std::vector<std::uint8_t> newLuminances, int width, int height) const {
  // Overridden so that derived sources keep the RGB565LuminanceSource type.
  return adoptLuminances<RGB565LuminanceSource>(std::move(newLuminances), width, height);
}

}  // namespace Kodrin
