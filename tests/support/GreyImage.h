// The grey image every test helper passes around, and the one way a module matrix becomes one.
#pragma once

#include <cstdint>
#include <vector>

#include "kodrin/core/BitMatrix.h"

namespace Kodrin::Testing {

// An 8-bit grey image, rows top to bottom, 0 = black and 255 = white.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// `matrix` drawn with each cell moduleWidth x moduleHeight pixels (set = black), inside a white
// border of quietX pixels left and right and quietY pixels above and below.
GreyImage renderModules(const BitMatrix& matrix, int moduleWidth, int moduleHeight, int quietX, int quietY);

// `matrix` as an image: each cell becomes scale x scale pixels (set = black), surrounded by a white
// border of `quietZone` cells. A matrix of one row (a linear symbol) is stretched to `barHeight`
// cells so a scanner finds rows to read.
GreyImage renderMatrix(const BitMatrix& matrix, int scale = 1, int quietZone = 0, int barHeight = 1);

}  // namespace Kodrin::Testing
