// Halving, doubling and the mean-window threshold used by the extra QR passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/image/GreyResampling.h"

namespace Kodrin {
namespace {

TEST(GreyResamplingTest, HalvingAveragesSquaresAndDropsAnOddEdge) {
  // 5 x 3: the last column and row are dropped.
  const std::vector<std::uint8_t> pixels = {0, 4, 8, 8, 99, 0, 4, 8, 9, 99, 99, 99, 99, 99, 99};
  const GreyPixels half = downscaleByTwo(pixels, 5, 3);
  EXPECT_EQ(half.width, 2);
  EXPECT_EQ(half.height, 1);
  EXPECT_EQ(half.pixels, (std::vector<std::uint8_t>{2, 8}));  // (0+4+0+4)/4, (8+8+8+9+2)/4 rounded
  EXPECT_TRUE(downscaleByTwo(std::vector<std::uint8_t>{7}, 1, 1).pixels.empty());
}

TEST(GreyResamplingTest, DoublingKeepsFlatAreasAndInterpolatesEdges) {
  const std::vector<std::uint8_t> pixels = {0, 0, 255, 255};
  const GreyPixels twice = upscaleByTwo(pixels, 4, 1);
  ASSERT_EQ(twice.width, 8);
  ASSERT_EQ(twice.height, 2);
  // Flat ends stay flat; across the step a quarter and three quarters of the way.
  const std::vector<std::uint8_t> row = {0, 0, 0, 64, 191, 255, 255, 255};
  EXPECT_EQ(std::vector<std::uint8_t>(twice.pixels.begin(), twice.pixels.begin() + 8), row);
  EXPECT_EQ(std::vector<std::uint8_t>(twice.pixels.begin() + 8, twice.pixels.end()), row);
}

TEST(GreyResamplingTest, DoublingWeighsBothDirections) {
  // One dark pixel in the middle of a 3 x 3 light square: each output pixel is
  // (9 own + 3 horizontal + 3 vertical + 1 diagonal neighbour) / 16 of the source around it.
  const std::vector<std::uint8_t> pixels = {160, 160, 160, 160, 0, 160, 160, 160, 160};
  const GreyPixels twice = upscaleByTwo(pixels, 3, 3);
  ASSERT_EQ(twice.width, 6);
  ASSERT_EQ(twice.height, 6);
  const std::vector<std::uint8_t> expected = {
      160, 160, 160, 160, 160, 160,  // the top row: its neighbours above are itself
      160, 150, 130, 130, 150, 160,  // a quarter of the way down towards the dark one
      160, 130, 70,  70,  130, 160,  // next to it: 9/16 dark diagonally in
      160, 130, 70,  70,  130, 160,  //
      160, 150, 130, 130, 150, 160,  //
      160, 160, 160, 160, 160, 160};
  EXPECT_EQ(twice.pixels, expected);
}

TEST(GreyResamplingTest, MeanWindowThresholdFollowsLocalContrast) {
  // A faint pattern (120/150) on the left and a strong one (0/255) on the right of one image:
  // both come out as the same bits, and a flat area stays light.
  const int width = 64, height = 8;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), 200);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 48; ++x) {
      const bool dark = (x / 4) % 2 == 0;
      pixels[static_cast<std::size_t>(y * width + x)] = x < 24 ? (dark ? 120 : 150) : (dark ? 0 : 255);
    }
  const BitMatrix bits = localMeanThreshold(pixels, width, height, 6, 2);
  for (int y = 0; y < height; ++y) {
    // Away from where the two patterns meet, whose window mixes both.
    for (int x = 6; x < 42; ++x)
      if (x < 16 || x >= 32) {
        EXPECT_EQ(bits.get(x, y), (x / 4) % 2 == 0) << x << "," << y;
      }
    for (int x = 56; x < width; ++x) EXPECT_FALSE(bits.get(x, y)) << x << "," << y;
  }
}

// Against the plainest reference, a sum over the clipped window of every pixel: windows clipped
// on one side, on both, and not at all, on images narrower and wider than a window.
TEST(GreyResamplingTest, MeanWindowThresholdMatchesAPlainWindowSum) {
  std::mt19937 random(4);
  for (const auto& [width, height, radius] :
       {std::array{1, 1, 1}, {7, 5, 2}, {40, 9, 3}, {33, 17, 8}, {5, 30, 12}}) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
    for (auto& p : pixels)
      p = static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 256 : 100 + random() % 9);
    for (int minContrast : {0, 2}) {
      const BitMatrix bits = localMeanThreshold(pixels, width, height, radius, minContrast);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          long total = 0, count = 0;
          for (int v = std::max(0, y - radius); v <= std::min(height - 1, y + radius); ++v)
            for (int u = std::max(0, x - radius); u <= std::min(width - 1, x + radius); ++u, ++count)
              total += pixels[static_cast<std::size_t>(v * width + u)];
          const long pixel = pixels[static_cast<std::size_t>(y * width + x)];
          EXPECT_EQ(bits.get(x, y), (pixel + minContrast) * count < total)
              << width << "x" << height << " r" << radius << " at " << x << "," << y;
        }
    }
  }
}

TEST(GreyResamplingTest, SizesThatDoNotMatchAreRefused) {
  const std::vector<std::uint8_t> pixels(10);
  EXPECT_THROW(downscaleByTwo(pixels, 3, 3), ArgumentException);
  EXPECT_THROW(upscaleByTwo(pixels, 5, 3), ArgumentException);
  EXPECT_THROW(localMeanThreshold(pixels, 5, 2, 0, 2), ArgumentException);
  EXPECT_THROW(localMeanThreshold(pixels, -5, -2, 3, 2), ArgumentException);
  EXPECT_NO_THROW(localMeanThreshold(pixels, 5, 2, 3, 2));
}

}  // namespace
}  // namespace Kodrin
