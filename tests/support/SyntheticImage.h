// Synthetic grey images for the binarizer tests and benchmarks: barcode-like bar patterns under
// a lighting gradient, with deterministic noise. Header-only, so benchmarks can use it too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace Kodrin::Testing {

// width x height grey values: vertical bars of 1 to 4 modules (moduleSize pixels each) on a
// background that darkens from 235 at the left edge to `shadow` at the right; bars are 30% of
// the background; every pixel gets uniform noise in [-noise, noise].
inline std::vector<std::uint8_t> barcodeLikeImage(int width, int height, std::uint32_t seed, int noise = 8,
                                                  int moduleSize = 3, int shadow = 120) {
  std::mt19937 random(seed);
  std::vector<bool> bar(static_cast<std::size_t>(width));
  bool black = false;
  for (int x = 0; x < width;) {
    const int run = moduleSize * static_cast<int>(1 + random() % 4);
    for (int i = 0; i < run && x < width; ++i, ++x) bar[static_cast<std::size_t>(x)] = black;
    black = !black;
  }
  std::uniform_int_distribution<int> jitter(-noise, noise);
  std::vector<std::uint8_t> image(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int background = 235 - (235 - shadow) * x / std::max(1, width - 1);
      const int value =
          (bar[static_cast<std::size_t>(x)] ? background * 3 / 10 : background) + jitter(random);
      image[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
  }
  return image;
}

}  // namespace Kodrin::Testing
