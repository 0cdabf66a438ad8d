// Module matrices drawn as grey images.
#include "support/GreyImage.h"

#include <algorithm>
#include <cstring>

namespace Kodrin::Testing {

GreyImage renderModules(const BitMatrix& matrix, int moduleWidth, int moduleHeight, int quietX, int quietY) {
  GreyImage image;
  image.width = matrix.Width() * moduleWidth + 2 * quietX;
  image.height = matrix.Height() * moduleHeight + 2 * quietY;
  // The whole image starts white, so only set cells need drawing and the quiet border needs no
  // separate step.
  image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 255);
  for (int y = 0; y < matrix.Height(); y++)
    for (int x = 0; x < matrix.Width(); x++) {
      if (!matrix.get(x, y)) continue;
      for (int dy = 0; dy < moduleHeight; dy++) {
        const std::size_t row = static_cast<std::size_t>(quietY + y * moduleHeight + dy);
        // Each set cell writes moduleWidth black bytes on each of its moduleHeight pixel rows.
        std::memset(image.pixels.data() + row * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(quietX + x * moduleWidth),
                    0, static_cast<std::size_t>(moduleWidth));
      }
    }
  return image;
}

GreyImage renderMatrix(const BitMatrix& matrix, int scale, int quietZone, int barHeight) {
  // Only a one-row matrix is stretched: scale 2 and barHeight 30 give bars 60 pixels tall, while a
  // two-dimensional matrix keeps square modules.
  const int rows = matrix.Height() == 1 ? std::max(1, barHeight) : 1;
  return renderModules(matrix, scale, rows * scale, quietZone * scale, quietZone * scale);
}

}  // namespace Kodrin::Testing
