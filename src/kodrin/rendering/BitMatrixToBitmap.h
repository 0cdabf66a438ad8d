// Rendering shortcuts for a BitMatrix through a new renderer with a BarcodeWriter's default
// 100 x 100 options. They are free functions here, not members of BitMatrix, because the bit
// containers must not depend on rendering.
#pragma once

#include <string>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/rendering/PixelData.h"

namespace Kodrin::Rendering {

// The matrix rendered as EAN_8 without text, at least 100 x 100 pixels.
PixelData ToBitmap(const BitMatrix& matrix);

// The matrix rendered as `format` with `content` as its text (which keeps a text band below a
// one-dimensional symbol), at least 100 x 100 pixels. The matrix itself is what is drawn; the
// content is not encoded again.
PixelData ToBitmap(const BitMatrix& matrix, BarcodeFormat format, const std::string& content);

}  // namespace Kodrin::Rendering
