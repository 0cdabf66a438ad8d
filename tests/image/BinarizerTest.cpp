// Binarizers and the binary bitmap: the threshold cases, the small-image fallback, and the
// word-packed implementations against a plain per-pixel rendering of the same rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GlobalHistogramBinarizer.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "support/SyntheticImage.h"

namespace Kodrin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Buckets = GlobalHistogramBinarizer::Buckets;

std::shared_ptr<LuminanceSource> source(const Bytes& grey, int width, int height) {
  return std::make_shared<RGBLuminanceSource>(grey, width, height, BitmapFormat::Gray8);
}

Bytes uniform(int width, int height, int value) {
  return Bytes(static_cast<std::size_t>(width * height), static_cast<std::uint8_t>(value));
}

int countSet(const BitMatrix& m) {
  int n = 0;
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x) n += m.get(x, y) ? 1 : 0;
  return n;
}

// ---- The rules written out pixel by pixel, as the reference for the word-packed code. ----

std::vector<bool> referenceRow(const Bytes& grey, int width, int y, int blackPoint) {
  std::vector<bool> row(static_cast<std::size_t>(width));
  const std::uint8_t* g = grey.data() + static_cast<std::size_t>(y * width);
  for (int x = 1; x < width - 1; ++x)
    row[static_cast<std::size_t>(x)] = ((g[x] * 4 - g[x - 1] - g[x + 1]) >> 1) < blackPoint;
  return row;
}

BitMatrix referenceHybrid(const Bytes& grey, int width, int height) {
  const int subWidth = (width + 7) / 8;
  const int subHeight = (height + 7) / 8;
  std::vector<std::vector<int>> points(static_cast<std::size_t>(subHeight),
                                       std::vector<int>(static_cast<std::size_t>(subWidth)));
  auto at = [&](int x, int y) { return static_cast<int>(grey[static_cast<std::size_t>(y * width + x)]); };
  for (int by = 0; by < subHeight; ++by) {
    for (int bx = 0; bx < subWidth; ++bx) {
      const int yo = std::min(by * 8, height - 8);
      const int xo = std::min(bx * 8, width - 8);
      int sum = 0, min = 255, max = 0;
      bool tracking = true;
      for (int yy = 0; yy < 8; ++yy) {
        for (int xx = 0; xx < 8; ++xx) {
          sum += at(xo + xx, yo + yy);
          if (tracking) {
            min = std::min(min, at(xo + xx, yo + yy));
            max = std::max(max, at(xo + xx, yo + yy));
          }
        }
        if (max - min > 24) tracking = false;
      }
      int average = sum / 64;
      if (max - min <= 24) {
        average = min / 2;
        if (by > 0 && bx > 0) {
          const int neighbour = (points[by - 1][bx] + 2 * points[by][bx - 1] + points[by - 1][bx - 1]) / 4;
          if (min < neighbour) average = neighbour;
        }
      }
      points[by][bx] = average;
    }
  }
  BitMatrix matrix(width, height);
  for (int by = 0; by < subHeight; ++by) {
    for (int bx = 0; bx < subWidth; ++bx) {
      const int top = std::clamp(by, 2, subHeight - 3);
      const int left = std::clamp(bx, 2, subWidth - 3);
      int sum = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) sum += points[top + dy][left + dx];
      const int threshold = sum / 25;
      const int yo = std::min(by * 8, height - 8);
      const int xo = std::min(bx * 8, width - 8);
      for (int yy = 0; yy < 8; ++yy)
        for (int xx = 0; xx < 8; ++xx)
          if (at(xo + xx, yo + yy) <= threshold) matrix.set(xo + xx, yo + yy);
    }
  }
  return matrix;
}

Bytes noise(int width, int height, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes image(static_cast<std::size_t>(width * height));
  for (auto& b : image) b = static_cast<std::uint8_t>(random());
  return image;
}

// ---- estimateBlackPoint ----

TEST(GlobalHistogramBinarizerTest, BlackPointNeedsPeaksMoreThanTwoBucketsApart) {
  Buckets buckets{};
  buckets[10] = 100;
  buckets[13] = 100;
  // Valley scores: x = 12 gives 2^2 * 1 * 100, x = 11 gives 1 * 2 * 100.
  EXPECT_EQ(GlobalHistogramBinarizer::estimateBlackPoint(buckets), 12 << 3);
  buckets[13] = 0;
  buckets[12] = 100;
  EXPECT_EQ(GlobalHistogramBinarizer::estimateBlackPoint(buckets), std::nullopt);

  // A uniform grey 200: peaks at buckets 0 (score 0 everywhere) and 25, valley 17, black point 136.
  Buckets flat{};
  flat[200 >> 3] = 1000;
  EXPECT_EQ(GlobalHistogramBinarizer::estimateBlackPoint(flat), 136);
  // Darker than 24: every pixel in buckets 0 to 2, too close to bucket 0.
  Buckets dark{};
  dark[2] = 1000;
  EXPECT_EQ(GlobalHistogramBinarizer::estimateBlackPoint(dark), std::nullopt);
  EXPECT_EQ(GlobalHistogramBinarizer::estimateBlackPoint(Buckets{}), std::nullopt);
}

TEST(GlobalHistogramBinarizerTest, ValleyScoreDoesNotOverflowOnLargeCounts) {
  // Peaks at 0 and 31 with an empty middle: x^2 (31 - x) is largest at x = 21, black point 168.
  for (const int count : {100, 10'000'000, 2'000'000'000}) {
    SCOPED_TRACE(count);
    Buckets buckets{};
    buckets[0] = count;
    buckets[31] = count;
    buckets[5] = 3;  // a small bump must not win through a wrapped score
    EXPECT_EQ(GlobalHistogramBinarizer::estimateBlackPoint(buckets), 168);
  }
}

// ---- rows ----

TEST(GlobalHistogramBinarizerTest, RowWithoutContrastIsNull) {
  GlobalHistogramBinarizer dark(source(uniform(50, 3, 20), 50, 3));
  BitArray row;
  EXPECT_EQ(dark.getBlackRow(1, row), nullptr);

  GlobalHistogramBinarizer light(source(uniform(50, 3, 200), 50, 3));
  BitArray* white = light.getBlackRow(1, row);
  ASSERT_EQ(white, &row);
  EXPECT_EQ(row.Size(), 50);
  EXPECT_EQ(row.getNextSet(0), 50);
}

TEST(GlobalHistogramBinarizerTest, TwoLevelRowAndItsEdges) {
  // Dark at both ends and in bars of 5: the ends are never black, every other dark pixel is.
  const int width = 70;
  Bytes grey(width, 220);
  for (int x = 0; x < width; ++x)
    if (x < 5 || x >= 65 || (x / 5) % 2 == 1) grey[static_cast<std::size_t>(x)] = 30;
  GlobalHistogramBinarizer binarizer(source(grey, width, 1));
  BitArray row(200);  // a longer row is cleared and keeps its size
  row.setRange(0, 200);
  ASSERT_EQ(binarizer.getBlackRow(0, row), &row);
  EXPECT_EQ(row.Size(), 200);
  for (int x = 0; x < 200; ++x) {
    const bool expected = x > 0 && x < width - 1 && grey[static_cast<std::size_t>(x)] == 30;
    EXPECT_EQ(row.get(x), expected) << x;
  }
  // A black row with white in the middle: pixel 0 and the last pixel stay white.
  Bytes mostlyBlack(40, 0);
  std::fill(mostlyBlack.begin() + 15, mostlyBlack.begin() + 25, 255);
  GlobalHistogramBinarizer black(source(mostlyBlack, 40, 1));
  ASSERT_NE(black.getBlackRow(0, row), nullptr);
  EXPECT_FALSE(row.get(0));
  EXPECT_FALSE(row.get(39));
  EXPECT_TRUE(row.get(1));
  EXPECT_TRUE(row.get(38));
}

TEST(GlobalHistogramBinarizerTest, NarrowRows) {
  BitArray row;
  for (const int width : {1, 2}) {
    SCOPED_TRACE(width);
    GlobalHistogramBinarizer binarizer(source(Bytes{0, 255}, width, 1));
    BitArray* result = binarizer.getBlackRow(0, row);
    if (width == 2) {
      ASSERT_EQ(result, &row);  // contrast, but no pixel with two neighbours
      EXPECT_EQ(row.getNextSet(0), row.Size());
    } else {
      EXPECT_EQ(result, nullptr);
    }
  }
  GlobalHistogramBinarizer empty(source(Bytes{}, 0, 1));
  BitArray none;
  try {
    empty.getBlackRow(0, none);
    ADD_FAILURE();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "size must be at least 1");
  }
}

TEST(GlobalHistogramBinarizerTest, RowsMatchThePerPixelRule) {
  for (const int width : {3, 31, 32, 33, 64, 65, 100, 257}) {
    SCOPED_TRACE(width);
    const Bytes grey = Testing::barcodeLikeImage(width, 4, static_cast<std::uint32_t>(width), 20, 1);
    GlobalHistogramBinarizer binarizer(source(grey, width, 4));
    BitArray row(3);  // shorter: replaced by a row of the width
    for (int y = 0; y < 4; ++y) {
      Buckets buckets{};
      for (int x = 0; x < width; ++x) buckets[grey[static_cast<std::size_t>(y * width + x)] >> 3]++;
      const auto blackPoint = GlobalHistogramBinarizer::estimateBlackPoint(buckets);
      BitArray* result = binarizer.getBlackRow(y, row);
      ASSERT_EQ(result != nullptr, blackPoint.has_value());
      if (!result) continue;
      const auto expected = referenceRow(grey, width, y, *blackPoint);
      for (int x = 0; x < row.Size(); ++x)
        ASSERT_EQ(row.get(x), x < width && expected[static_cast<std::size_t>(x)]) << x;
    }
  }
}

// ---- the global matrix ----

TEST(GlobalHistogramBinarizerTest, MatrixUsesOneBlackPointWithStrictComparison) {
  GlobalHistogramBinarizer dark(source(uniform(50, 50, 20), 50, 50));
  EXPECT_EQ(dark.BlackMatrix(), nullptr);

  // Uniform 200 in the sampled rows (10, 20, 30, 40) gives black point 136; row 0 is not sampled.
  Bytes grey = uniform(50, 50, 200);
  grey[3] = 136;
  grey[4] = 135;
  grey[49] = 0;
  GlobalHistogramBinarizer binarizer(source(grey, 50, 50));
  const auto matrix = binarizer.BlackMatrix();
  ASSERT_NE(matrix, nullptr);
  EXPECT_FALSE(matrix->get(3, 0));  // equal to the black point: white
  EXPECT_TRUE(matrix->get(4, 0));
  EXPECT_TRUE(matrix->get(49, 0));
  EXPECT_EQ(countSet(*matrix), 2);
  EXPECT_NE(binarizer.BlackMatrix(), matrix);  // computed anew on each call
}

// ---- the hybrid matrix ----

TEST(HybridBinarizerTest, UniformImages) {
  for (const int value : {1, 2, 128, 255}) {
    SCOPED_TRACE(value);
    HybridBinarizer binarizer(source(uniform(48, 40, value), 48, 40));
    const auto matrix = binarizer.BlackMatrix();
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(countSet(*matrix), 0);
  }
  // Grey 0: every threshold is 0, and 0 <= 0 is black.
  HybridBinarizer black(source(uniform(40, 40, 0), 40, 40));
  ASSERT_NE(black.BlackMatrix(), nullptr);
  EXPECT_EQ(countSet(*black.BlackMatrix()), 40 * 40);
}

TEST(HybridBinarizerTest, SmallImagesFallBackToTheGlobalMethod) {
  // A black 39 x 100 image has no black point under the global method; 40 x 40 uses blocks.
  HybridBinarizer narrow(source(uniform(39, 100, 0), 39, 100));
  EXPECT_EQ(narrow.BlackMatrix(), nullptr);
  HybridBinarizer flat(source(uniform(100, 39, 0), 100, 39));
  EXPECT_EQ(flat.BlackMatrix(), nullptr);

  const Bytes grey = Testing::barcodeLikeImage(39, 60, 7);
  HybridBinarizer hybrid(source(grey, 39, 60));
  GlobalHistogramBinarizer global(source(grey, 39, 60));
  ASSERT_NE(hybrid.BlackMatrix(), nullptr);
  EXPECT_EQ(*hybrid.BlackMatrix(), *global.BlackMatrix());
}

TEST(HybridBinarizerTest, ThresholdIsInclusive) {
  // Every 8 x 8 block holds 32 pixels of 100, 31 of 150 and one probe pixel; with probe 124 the
  // block average is (3200 + 4650 + 124) >> 6 = 124, so every threshold is 124 and the probe,
  // equal to it, is black. Probe 125 leaves the average at 124 and is white.
  for (const int probe : {124, 125}) {
    SCOPED_TRACE(probe);
    Bytes grey(48 * 48);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) {
        const int i = (y % 8) * 8 + x % 8;
        grey[static_cast<std::size_t>(y * 48 + x)] = static_cast<std::uint8_t>(i == 63  ? probe
                                                                               : i < 32 ? 100
                                                                                        : 150);
      }
    }
    HybridBinarizer binarizer(source(grey, 48, 48));
    const auto matrix = binarizer.BlackMatrix();
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->get(7, 7), probe == 124);
    EXPECT_TRUE(matrix->get(0, 0));
    EXPECT_FALSE(matrix->get(7, 6));
    EXPECT_EQ(countSet(*matrix), 36 * (32 + (probe == 124 ? 1 : 0)));
  }
}

TEST(HybridBinarizerTest, MatchesThePerBlockRuleOnEverySize) {
  // Sizes with partial last blocks (41 wide: 6 block columns, the last starting at 33) and rows
  // whose words straddle the shifted blocks.
  const int sizes[][2] = {{40, 40}, {41, 40}, {40, 41}, {47, 63}, {63, 65}, {100, 77}, {129, 130}, {257, 48}};
  std::uint32_t seed = 1;
  for (const auto& size : sizes) {
    const int width = size[0], height = size[1];
    for (const Bytes& grey :
         {noise(width, height, seed++), Testing::barcodeLikeImage(width, height, seed++, 6, 2, 40),
          Testing::barcodeLikeImage(width, height, seed++, 0, 5)}) {
      SCOPED_TRACE(::testing::Message() << width << " x " << height << " seed " << seed);
      HybridBinarizer binarizer(source(grey, width, height));
      const auto matrix = binarizer.BlackMatrix();
      ASSERT_NE(matrix, nullptr);
      ASSERT_EQ(*matrix, referenceHybrid(grey, width, height));
    }
  }
}

TEST(HybridBinarizerTest, RecoversBarsUnderAShadowThatDefeatsOneThreshold) {
  // 4-pixel bars and spaces; the background falls from 240 to 60, bars are 30% of it, so a
  // bar on the left (72) is lighter than a space on the right (60).
  const int width = 240, height = 48;
  Bytes grey(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int background = 240 - 180 * x / (width - 1);
      grey[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint8_t>((x / 4) % 2 ? background * 3 / 10 : background);
    }
  }
  HybridBinarizer hybrid(source(grey, width, height));
  const auto matrix = hybrid.BlackMatrix();
  ASSERT_NE(matrix, nullptr);
  int hybridErrors = 0, globalErrors = 0;
  GlobalHistogramBinarizer global(source(grey, width, height));
  const auto globalMatrix = global.BlackMatrix();
  ASSERT_NE(globalMatrix, nullptr);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool bar = (x / 4) % 2 == 1;
      hybridErrors += matrix->get(x, y) != bar;
      globalErrors += globalMatrix->get(x, y) != bar;
    }
  }
  EXPECT_EQ(hybridErrors, 0);
  EXPECT_GT(globalErrors, width * height / 10);
}

TEST(HybridBinarizerTest, MatrixIsComputedOnceAndRowsStayGlobal) {
  const Bytes grey = Testing::barcodeLikeImage(64, 48, 3);
  HybridBinarizer hybrid(source(grey, 64, 48));
  const auto first = hybrid.BlackMatrix();
  EXPECT_EQ(hybrid.BlackMatrix(), first);
  GlobalHistogramBinarizer global(source(grey, 64, 48));
  BitArray a, b;
  for (int y = 0; y < 48; y += 7) {
    BitArray* ra = hybrid.getBlackRow(y, a);
    BitArray* rb = global.getBlackRow(y, b);
    ASSERT_EQ(ra == nullptr, rb == nullptr);
    if (ra) {
      EXPECT_EQ(a, b);
    }
  }
  EXPECT_NE(std::dynamic_pointer_cast<HybridBinarizer>(hybrid.createBinarizer(source(grey, 64, 48))),
            nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<HybridBinarizer>(global.createBinarizer(source(grey, 64, 48))),
            nullptr);
}

// ---- the binary bitmap ----

TEST(BinaryBitmapTest, NullArguments) {
  try {
    HybridBinarizer binarizer(nullptr);
    ADD_FAILURE();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Source must be non-null.");
  }
  try {
    BinaryBitmap bitmap(nullptr);
    ADD_FAILURE();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Binarizer must be non-null.");
  }
}

TEST(BinaryBitmapTest, CachesTheMatrixAndForwardsTheRest) {
  const Bytes grey = Testing::barcodeLikeImage(60, 50, 11);
  // The global binarizer recomputes on each call; the bitmap still hands out one object.
  BinaryBitmap bitmap(std::make_shared<GlobalHistogramBinarizer>(source(grey, 60, 50)));
  EXPECT_EQ(bitmap.Width(), 60);
  EXPECT_EQ(bitmap.Height(), 50);
  const auto matrix = bitmap.BlackMatrix();
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(bitmap.BlackMatrix(), matrix);
  EXPECT_EQ(bitmap.ToString(), matrix->ToString());
  BitArray row;
  EXPECT_EQ(bitmap.getBlackRow(5, row), &row);
  EXPECT_TRUE(bitmap.CropSupported());
  EXPECT_TRUE(bitmap.RotateSupported());

  // No black point: the matrix is null and the text empty.
  BinaryBitmap flat(std::make_shared<HybridBinarizer>(source(uniform(10, 10, 10), 10, 10)));
  EXPECT_EQ(flat.BlackMatrix(), nullptr);
  EXPECT_EQ(flat.ToString(), "");
}

TEST(BinaryBitmapTest, DerivedBitmapsKeepTheBinarizerKind) {
  // A black image: blocks make it all black, the global method finds no black point.
  BinaryBitmap hybrid(std::make_shared<HybridBinarizer>(source(uniform(50, 44, 0), 50, 44)));
  const auto cropped = hybrid.crop(5, 2, 40, 41);
  EXPECT_EQ(cropped->Width(), 40);
  EXPECT_EQ(cropped->Height(), 41);
  ASSERT_NE(cropped->BlackMatrix(), nullptr);
  EXPECT_EQ(countSet(*cropped->BlackMatrix()), 40 * 41);
  const auto rotated = hybrid.rotateCounterClockwise();
  EXPECT_EQ(rotated->Width(), 44);
  EXPECT_EQ(rotated->Height(), 50);
  ASSERT_NE(rotated->BlackMatrix(), nullptr);
  BinaryBitmap global(std::make_shared<GlobalHistogramBinarizer>(source(uniform(50, 44, 0), 50, 44)));
  EXPECT_EQ(global.crop(5, 2, 40, 41)->BlackMatrix(), nullptr);
  EXPECT_THROW(hybrid.rotateCounterClockwise45(), NotSupportedException);

  // The rotated matrix is the rotated image's.
  const Bytes grey = Testing::barcodeLikeImage(64, 48, 5);
  BinaryBitmap bars(std::make_shared<HybridBinarizer>(source(grey, 64, 48)));
  const auto turned = bars.rotateCounterClockwise()->BlackMatrix();
  const auto rotatedSource = source(grey, 64, 48)->rotateCounterClockwise();
  const auto m = rotatedSource->Matrix();
  EXPECT_EQ(*turned, referenceHybrid(Bytes(m.begin(), m.end()), 48, 64));
}

}  // namespace
}  // namespace Kodrin
