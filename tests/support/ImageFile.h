// Loads the committed image fixtures (PNG, JPEG, BMP, GIF, PNM) for tests, as 8-bit grey or as the
// file's own pixel layout.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "kodrin/image/BitmapFormat.h"
#include "support/GreyImage.h"

namespace Kodrin::Testing {

// An image in the file's own pixel layout, for tests of colour input; grey images are GreyImage.
struct PixelImage {
  int width = 0;
  int height = 0;
  BitmapFormat format = BitmapFormat::Gray8;  // Gray8, RGB24 or RGBA32
  std::vector<std::uint8_t> pixels;
};

// The image converted to one grey byte per pixel. Throws std::runtime_error when it cannot be read.
GreyImage loadGrey(const std::filesystem::path& path);
// The image in its own layout (grey, RGB or RGBA; grey+alpha becomes RGBA).
PixelImage loadImage(const std::filesystem::path& path);

// A fixture under tests/data.
std::filesystem::path testData(const std::filesystem::path& relative);

}  // namespace Kodrin::Testing
