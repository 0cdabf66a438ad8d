// The defaults of every luminance source: no crop, rotation or inversion, and the text picture.
#include "kodrin/image/LuminanceSource.h"

#include "kodrin/core/Errors.h"

namespace Kodrin {

// Defaults for sources that report false from CropSupported, RotateSupported or
// InversionSupported; a source that supports an operation overrides both.
std::shared_ptr<LuminanceSource> LuminanceSource::crop(int, int, int, int) const {
  throw NotSupportedException("This luminance source does not support cropping.");
}

std::shared_ptr<LuminanceSource> LuminanceSource::rotateCounterClockwise() const {
  throw NotSupportedException("This luminance source does not support rotation.");
}

std::shared_ptr<LuminanceSource> LuminanceSource::rotateCounterClockwise45() const {
  throw NotSupportedException("This luminance source does not support rotation by 45 degrees.");
}

std::shared_ptr<LuminanceSource> LuminanceSource::invert() const {
  throw NotSupportedException("This luminance source does not support inversion.");
}

std::string LuminanceSource::ToString() const {
  std::vector<std::uint8_t> row;
  std::string result;
  // Width plus one character per row, for the newline.
  result.reserve(static_cast<std::size_t>(width_ + 1) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    // The same buffer is reused for every row; getRow grows it to Width() on the first call.
    getRow(y, row);
    for (int x = 0; x < width_; ++x) {
      const int luminance = row[static_cast<std::size_t>(x)];
      // Example: a grey value of 100 is at least 64 and below 128, so it prints '+'.
      result += luminance < 0x40 ? '#' : luminance < 0x80 ? '+' : luminance < 0xC0 ? '.' : ' ';
    }
    result += '\n';
  }
  return result;
}

}  // namespace Kodrin
