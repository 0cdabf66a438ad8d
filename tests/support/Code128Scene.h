// A typical 640 x 480 camera-like picture for the Code 128 read benchmarks: a symbol written by
// our Code 128 writer at 2 (or 1 or 3) pixels per module, a little off centre, under a lighting gradient with
// noise. Header-only, so benchmarks can use it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kodrin/oned/Code128Writer.h"

namespace Kodrin::Testing {

inline constexpr int CODE128_SCENE_WIDTH = 640;
inline constexpr int CODE128_SCENE_HEIGHT = 480;
inline const std::string CODE128_SCENE_TEXT = "KODRIN-128-0042";

// Grey pixels, row-major; without a symbol when `withSymbol` is false, turned upright when
// `vertical`, with `pixelsPerModule` (at most 3, so the symbol fits), noise of +-`noiseLevel` and
// the lighting gradient at `shadePercent` of its full strength.
inline std::vector<std::uint8_t> code128Scene(bool withSymbol, bool vertical = false, int pixelsPerModule = 2,
                                              int noiseLevel = 12, int shadePercent = 100) {
  constexpr int W = CODE128_SCENE_WIDTH, H = CODE128_SCENE_HEIGHT;
  std::mt19937 random(640480);
  std::uniform_int_distribution<int> noise(-noiseLevel, noiseLevel);
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(W * H));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      grey[static_cast<std::size_t>(y * W + x)] = static_cast<std::uint8_t>(
          std::clamp(215 - (x / 8 + y / 12) * shadePercent / 100 + noise(random), 0, 255));
  if (!withSymbol) return grey;
  OneD::Code128Writer writer;
  const BitMatrix code = writer.encode(CODE128_SCENE_TEXT, BarcodeFormat::CODE_128, 0, 1);
  const int ppm = std::clamp(pixelsPerModule, 1, 3);
  const int length = std::min(code.Width() * ppm, W), thickness = 90, y0 = 200;
  const int x0 = std::min(150, (W - length) / 2);
  for (int along = 0; along < length; ++along) {
    if (!code.get(along / ppm, 0)) continue;
    for (int across = 0; across < thickness; ++across) {
      const int x = vertical ? x0 + across : x0 + along;
      const int y = vertical ? 30 + along : y0 + across;
      grey[static_cast<std::size_t>(y * W + x)] =
          static_cast<std::uint8_t>(std::clamp(40 + noise(random), 0, 255));
    }
  }
  return grey;
}

}  // namespace Kodrin::Testing
