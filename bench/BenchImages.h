// Test pages for the reading benchmarks: a light page with a gradient and text-like strokes, a
// symbol drawn on it through a perspective transform, and blur with noise. Seeded, so every run
// sees the same pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kodrin/common/PerspectiveTransform.h"
#include "kodrin/core/BitMatrix.h"
#include "support/GreyImage.h"

namespace Kodrin::Bench {

// A page, and the text of the symbol drawn on it.
struct Grey : Testing::GreyImage {
  std::string text;
};

// A page: light paper with a gradient and text-like grey strokes, seeded.
inline Grey page(int width, int height, std::uint32_t seed) {
  Grey g{{width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))},
         ""};
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      g.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(225 - 50 * (x + y) / (width + height));
  for (int line = 10; line + 12 < height; line += 22)
    for (int x = 10; x < width - 10;) {
      const int w = 2 + static_cast<int>(random() % 9);
      if (random() % 10 < 6)
        for (int y = line; y < line + 10; ++y)
          for (int k = 0; k < w && x + k < width; ++k)
            g.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x + k)] = 60;
      x += w + 3;
    }
  return g;
}

// A photographic page: light and shade at three scales (cells of 96, 24 and 6 pixels, each
// bilinearly interpolated between random values) over fine sensor grain, seeded. Busy everywhere,
// with no straight edges, as a table top, a fabric or foliage behind a symbol is.
inline Grey texturedPage(int width, int height, std::uint32_t seed) {
  Grey g{width, height,
         std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)), ""};
  std::mt19937 random(seed);
  std::vector<float> value(g.pixels.size(), 40.0f);
  for (const auto& [cell, amplitude] : {std::pair{96, 150.0f}, {24, 60.0f}, {6, 35.0f}}) {
    const int cols = width / cell + 2, rows = height / cell + 2;
    std::vector<float> grid(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
    std::uniform_real_distribution<float> level(0.0f, amplitude);
    for (float& v : grid) v = level(random);
    auto at = [&](int cx, int cy) {
      return grid[static_cast<std::size_t>(cy) * static_cast<std::size_t>(cols) +
                  static_cast<std::size_t>(cx)];
    };
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int cx = x / cell, cy = y / cell;
        const float fx = static_cast<float>(x % cell) / static_cast<float>(cell);
        const float fy = static_cast<float>(y % cell) / static_cast<float>(cell);
        value[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] +=
            (at(cx, cy) * (1 - fx) + at(cx + 1, cy) * fx) * (1 - fy) +
            (at(cx, cy + 1) * (1 - fx) + at(cx + 1, cy + 1) * fx) * fy;
      }
  }
  std::normal_distribution<float> grain(0.0f, 8.0f);
  for (std::size_t i = 0; i < value.size(); ++i)
    g.pixels[i] = static_cast<std::uint8_t>(std::clamp(std::lround(value[i] + grain(random)), 0L, 255L));
  return g;
}

// A plain page: paper with a gentle gradient and sensor grain, nothing printed on it.
inline Grey plainPage(int width, int height, std::uint32_t seed) {
  Grey g{width, height,
         std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)), ""};
  std::mt19937 random(seed);
  std::normal_distribution<float> grain(0.0f, 3.0f);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      g.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(std::clamp(
              std::lround(220.0f - 40.0f * static_cast<float>(x + y) / static_cast<float>(width + height) +
                          grain(random)),
              0L, 255L));
  return g;
}

// The corners on the page (top-left, top-right, bottom-right, bottom-left; x then y) of a square
// `side` pixels wide centred at (cx, cy) and turned by `angle` radians; in perspective, the bottom
// edge is shorter, as a symbol seen from below.
inline std::vector<float> placedSquare(float cx, float cy, float side, float angle, bool perspective) {
  std::vector<float> q;
  for (auto [u, v] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
    float px = u * side, py = v * side;
    if (perspective) {
      px *= 1.0f - 0.25f * (v + 0.5f);
      py *= 1.0f - 0.1f * (u + 0.5f);
    }
    q.push_back(cx + px * std::cos(angle) - py * std::sin(angle));
    q.push_back(cy + px * std::sin(angle) + py * std::cos(angle));
  }
  return q;
}

// Module coordinates of an n x n symbol -> the page, its corners at `q` (as placedSquare gives them).
inline Common::PerspectiveTransform modulesToPage(float n, const std::vector<float>& q) {
  return Common::PerspectiveTransform::quadrilateralToQuadrilateral(0, 0, n, 0, n, n, 0, n, q[0], q[1], q[2],
                                                                    q[3], q[4], q[5], q[6], q[7]);
}

// The symbol drawn on the page through `transform` (module coordinates -> page pixels, inverse
// mapped and bilinearly sampled inside its bounding box), with contrast `dark`..`light`.
inline void draw(Grey& target, const BitMatrix& symbol, const Common::PerspectiveTransform& toPage, int dark,
                 int light) {
  const int n = symbol.Width();
  // Corners of the symbol on the page give the area to paint.
  std::vector<float> corners = {
      0, 0, static_cast<float>(n), 0, static_cast<float>(n), static_cast<float>(n), 0, static_cast<float>(n)};
  toPage.transformPoints(corners);
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (std::size_t i = 0; i < 8; i += 2) {
    minX = std::min(minX, corners[i]), maxX = std::max(maxX, corners[i]);
    minY = std::min(minY, corners[i + 1]), maxY = std::max(maxY, corners[i + 1]);
  }
  const auto toModules = toPage.buildAdjoint();
  auto module = [&](int x, int y) { return x >= 0 && y >= 0 && x < n && y < n && symbol.get(x, y); };
  for (int y = std::max(0, static_cast<int>(minY)); y <= std::min(target.height - 1, static_cast<int>(maxY));
       ++y)
    for (int x = std::max(0, static_cast<int>(minX)); x <= std::min(target.width - 1, static_cast<int>(maxX));
         ++x) {
      std::vector<float> p = {x + 0.5f, y + 0.5f};
      toModules.transformPoints(p);
      const float mx = p[0] - 0.5f, my = p[1] - 0.5f;
      if (!(mx > -1 && my > -1 && mx < n && my < n)) continue;
      const int x0 = static_cast<int>(std::floor(mx)), y0 = static_cast<int>(std::floor(my));
      const float fx = mx - x0, fy = my - y0;
      const float ink = (module(x0, y0) * (1 - fx) + module(x0 + 1, y0) * fx) * (1 - fy) +
                        (module(x0, y0 + 1) * (1 - fx) + module(x0 + 1, y0 + 1) * fx) * fy;
      target.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width) +
                    static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(std::lround(light - (light - dark) * ink));
    }
}

inline void blurAndNoise(Grey& g, std::uint32_t seed) {
  std::vector<std::uint8_t> out = g.pixels;
  std::mt19937 random(seed);
  std::normal_distribution<float> noise(0, 12);
  for (int y = 1; y + 1 < g.height; ++y)
    for (int x = 1; x + 1 < g.width; ++x) {
      int sum = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          sum += g.pixels[static_cast<std::size_t>(y + dy) * static_cast<std::size_t>(g.width) +
                          static_cast<std::size_t>(x + dx)];
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(
              std::clamp(static_cast<int>(std::lround(sum / 9.0f + noise(random))), 0, 255));
    }
  g.pixels = std::move(out);
}

}  // namespace Kodrin::Bench
