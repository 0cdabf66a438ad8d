// Grey from a writeable bitmap's blue, green, red, alpha pixels.
#include "kodrin/image/BitmapLuminanceSource.h"

#include "kodrin/core/Errors.h"
#include "kodrin/image/PixelConversion.h"

namespace Kodrin {

BitmapLuminanceSource::BitmapLuminanceSource(const Platform::WriteableBitmap& writeableBitmap)
    : BaseLuminanceSource(writeableBitmap.PixelWidth(), writeableBitmap.PixelHeight()) {
  const auto pixels = writeableBitmap.PixelBuffer();
  // The stand-in always holds 4 bytes per pixel; a platform buffer that does not is refused
  // rather than read past its end.
  if (pixels.size() / 4 < luminances.size()) throw IndexOutOfRangeException();
  // Bytes in memory order: 0 blue, 1 green, 2 red, 3 alpha (not used).
  PixelConversion::convertOpaque<4, 2, 1, 0>(pixels.data(), luminances.data(), luminances.size());
}

BitmapLuminanceSource::BitmapLuminanceSource(int width, int height) : BaseLuminanceSource(width, height) {}

std::shared_ptr<LuminanceSource> BitmapLuminanceSource::CreateLuminanceSource(
    std::vector<std::uint8_t> newLuminances, int width, int height) const {
  return adoptLuminances<BitmapLuminanceSource>(std::move(newLuminances), width, height);
}

}  // namespace Kodrin
