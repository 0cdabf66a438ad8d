// A luminance source converted from a writeable bitmap (blue, green, red, alpha bytes per pixel).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kodrin/core/WriteableBitmap.h"
#include "kodrin/image/BaseLuminanceSource.h"

namespace Kodrin {

class BitmapLuminanceSource : public BaseLuminanceSource {
 public:
  // Grey = (19562 red + 38550 green + 7424 blue) >> 16; alpha is not used.
  explicit BitmapLuminanceSource(const Platform::WriteableBitmap& writeableBitmap);
  // Zeroed grey data (used when a crop or rotation hands over a new grey array).
  BitmapLuminanceSource(int width, int height);

 protected:
  std::shared_ptr<LuminanceSource> CreateLuminanceSource(std::vector<std::uint8_t> newLuminances, int width,
                                                         int height) const override;
};

}  // namespace Kodrin
