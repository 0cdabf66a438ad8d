// Image files for kodrin read: PNG, JPEG, BMP, GIF and PNM (and the other formats stb reads),
// decoded into pixels in their own layout for the reader to convert.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kodrin/image/BitmapFormat.h"

namespace KodrinCli {

struct InputImage {
  int width = 0;
  int height = 0;
  Kodrin::BitmapFormat format = Kodrin::BitmapFormat::Gray8;  // Gray8, RGB24 or RGBA32
  std::vector<std::uint8_t> pixels;
};

// Reads the file ("-" is standard input). Throws std::runtime_error with a short reason
// ("No such file or directory", "unknown image type", ...) when the image cannot be read.
InputImage loadInputImage(const std::string& path);
// Decodes an image held in memory; the same errors.
InputImage decodeInputImage(const std::vector<std::uint8_t>& encoded);

}  // namespace KodrinCli
