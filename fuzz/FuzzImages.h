// Grey images for the reader fuzz targets, and the binarized bitmap a reader takes. Inputs shorter
// than the image repeat, so short inputs still make structured images.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GlobalHistogramBinarizer.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"

namespace KodrinFuzz {

// width x height grey pixels from `body` (not empty). As `blocks`, each input bit is a black or
// white block of moduleWidth x moduleHeight pixels, a row of blocks after another: the shapes
// detectors look for (finder patterns, rings, guard bars) grow easily; `degrees` turns that grid
// about the image's centre (what falls outside is white). Otherwise the bytes themselves are the
// pixels.
inline std::vector<std::uint8_t> fuzzPixels(std::span<const std::uint8_t> body, int width, int height,
                                            bool blocks, int moduleWidth, int moduleHeight,
                                            double degrees = 0) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (!blocks) {
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = body[i % body.size()];
    return pixels;
  }
  const int blocksPerRow = (width + moduleWidth - 1) / moduleWidth;
  const double angle = degrees * 3.14159265358979 / 180;
  const double c = std::cos(angle), s = std::sin(angle);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t& pixel =
          pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      int mx = x, my = y;
      if (degrees != 0) {
        const double dx = x - width / 2.0, dy = y - height / 2.0;
        mx = static_cast<int>(std::floor(dx * c + dy * s + width / 2.0));
        my = static_cast<int>(std::floor(-dx * s + dy * c + height / 2.0));
        if (mx < 0 || my < 0 || mx >= width || my >= height) {
          pixel = 255;
          continue;
        }
      }
      const std::size_t bit = static_cast<std::size_t>((my / moduleHeight) * blocksPerRow + mx / moduleWidth);
      const bool black = (body[(bit / 8) % body.size()] >> (bit % 8)) & 1;
      pixel = black ? 0 : 255;
    }
  return pixels;
}

// The pixels under the hybrid binarizer (`hybrid`) or the global-histogram one.
inline Kodrin::BinaryBitmap fuzzBitmap(const std::vector<std::uint8_t>& pixels, int width, int height,
                                       bool hybrid) {
  auto source =
      std::make_shared<Kodrin::RGBLuminanceSource>(pixels, width, height, Kodrin::BitmapFormat::Gray8);
  std::shared_ptr<Kodrin::Binarizer> binarizer;
  if (hybrid)
    binarizer = std::make_shared<Kodrin::HybridBinarizer>(source);
  else
    binarizer = std::make_shared<Kodrin::GlobalHistogramBinarizer>(source);
  return Kodrin::BinaryBitmap(binarizer);
}

}  // namespace KodrinFuzz
