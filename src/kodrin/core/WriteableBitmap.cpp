// The writeable-bitmap stand-in.
#include "kodrin/core/WriteableBitmap.h"

#include "kodrin/core/Checked.h"

namespace Kodrin::Platform {

// The buffer holds four bytes per pixel and is sized through checkedSize. Its bytes start at zero,
// giving transparent black.
WriteableBitmap::WriteableBitmap(int pixelWidth, int pixelHeight)
    : pixelWidth_(pixelWidth),
      pixelHeight_(pixelHeight),
      pixels_(checkedSize(pixelWidth, pixelHeight, 4, "The bitmap size")) {}

}  // namespace Kodrin::Platform
