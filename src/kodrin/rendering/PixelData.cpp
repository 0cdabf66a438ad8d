// PixelData: hand-over of the rendered bytes to the platform bitmap.
#include "kodrin/rendering/PixelData.h"

#include <algorithm>

#include "kodrin/core/Errors.h"
#include "kodrin/core/WriteableBitmap.h"

namespace Kodrin::Rendering {

Platform::WriteableBitmap PixelData::ToBitmap() const {
  Platform::WriteableBitmap bitmap(width_, heigth_);
  auto buffer = bitmap.PixelBuffer();
  // Width, Heigth and Pixel are set independently, so they may disagree; never write past the
  // bitmap's buffer.
  if (pixel_.size() > buffer.size())
    throw ArgumentException("The pixel data is larger than a bitmap of its width and height.", "Pixel");
  std::copy(pixel_.begin(), pixel_.end(), buffer.begin());
  bitmap.Invalidate();
  return bitmap;
}

}  // namespace Kodrin::Rendering
