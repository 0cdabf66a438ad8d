// Grid sampling: module grids drawn through known warps come back exact; points outside the image
// fail the sampling instead of being read; the process-wide sampler can be replaced safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "kodrin/common/DefaultGridSampler.h"
#include "kodrin/common/GridSampler.h"
#include "kodrin/common/PerspectiveTransform.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/Errors.h"
#include "support/Homography.h"

using Kodrin::ArgumentException;
using Kodrin::BitMatrix;
using Kodrin::Common::DefaultGridSampler;
using Kodrin::Common::GridSampler;
using Kodrin::Common::PerspectiveTransform;
using Kodrin::Testing::Homography;
using Kodrin::Testing::Point2;

namespace {

using Quad = std::array<Point2, 4>;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

BitMatrix randomModules(int dimensionX, int dimensionY, unsigned seed) {
  std::mt19937 rng(seed);
  BitMatrix modules(dimensionX, dimensionY);
  for (int y = 0; y < dimensionY; y++)
    for (int x = 0; x < dimensionX; x++)
      if (rng() & 1) modules.set(x, y);
  return modules;
}

// Draws the module grid so that its outer corners land on `corners` (top-left, top-right,
// bottom-right, bottom-left): each pixel takes the module its centre falls in, through an
// independently solved double-precision homography; pixels outside the grid stay white.
BitMatrix render(const BitMatrix& modules, const Quad& corners, int width, int height) {
  const double dx = modules.Width(), dy = modules.Height();
  Homography toGrid(corners, Quad{{{0, 0}, {dx, 0}, {dx, dy}, {0, dy}}});
  BitMatrix image(width, height);
  for (int py = 0; py < height; py++) {
    for (int px = 0; px < width; px++) {
      Point2 g = toGrid.map({px + 0.5, py + 0.5});
      if (g.x < 0 || g.y < 0 || g.x >= dx || g.y >= dy) continue;
      if (modules.get(static_cast<int>(g.x), static_cast<int>(g.y))) image.set(px, py);
    }
  }
  return image;
}

struct WarpCase {
  const char* name;
  int dimensionX;
  int dimensionY;
  Quad corners;  // image positions of the grid's outer corners
};

// Smallest local module size in every case is at least 3 pixels, so each module centre lands in
// a pixel drawn from the same module.
const WarpCase WARPS[] = {
    {"axis-aligned", 21, 21, {{{10, 10}, {178, 10}, {178, 178}, {10, 178}}}},
    {"rotated 45 degrees", 25, 25, {{{150, 10}, {290, 150}, {150, 290}, {10, 150}}}},
    {"perspective", 33, 33, {{{20, 30}, {260, 10}, {240, 250}, {35, 220}}}},
    {"mirrored perspective", 29, 29, {{{260, 10}, {20, 30}, {35, 220}, {240, 250}}}},
    {"rectangular 36 x 16", 36, 16, {{{12, 40}, {280, 20}, {285, 150}, {8, 130}}}},
    {"grid filling the image", 20, 20, {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}}},
};

TEST(GridSampler, WarpedModuleGridsSampleBackExactly) {
  std::shared_ptr<GridSampler> sampler = GridSampler::Instance();
  unsigned seed = 1;
  for (const WarpCase& c : WARPS) {
    SCOPED_TRACE(c.name);
    BitMatrix modules = randomModules(c.dimensionX, c.dimensionY, seed++);
    int width = 0, height = 0;
    for (const Point2& p : c.corners) {
      width = std::max(width, static_cast<int>(std::ceil(p.x)));
      height = std::max(height, static_cast<int>(std::ceil(p.y)));
    }
    BitMatrix image = render(modules, c.corners, width, height);
    const float dx = static_cast<float>(c.dimensionX), dy = static_cast<float>(c.dimensionY);
    const Quad& q = c.corners;

    // The transform form, over the outer corners.
    PerspectiveTransform transform = PerspectiveTransform::quadrilateralToQuadrilateral(
        0, 0, dx, 0, dx, dy, 0, dy, q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y);
    std::optional<BitMatrix> sampled = sampler->sampleGrid(image, c.dimensionX, c.dimensionY, transform);
    ASSERT_TRUE(sampled.has_value());
    EXPECT_EQ(*sampled, modules) << sampled->ToString();

    // The sixteen-coordinate form, over module centres inset as finder-pattern centres are.
    Homography toImage(Quad{{{0, 0}, {dx, 0}, {dx, dy}, {0, dy}}}, q);
    const std::array<Point2, 4> grid{{{3.5, 3.5}, {dx - 3.5, 3.5}, {dx - 3.5, dy - 3.5}, {3.5, dy - 3.5}}};
    std::array<Point2, 4> from;
    for (int i = 0; i < 4; i++) from[i] = toImage.map(grid[i]);
    sampled = sampler->sampleGrid(image, c.dimensionX, c.dimensionY, grid[0].x, grid[0].y, grid[1].x,
                                  grid[1].y, grid[2].x, grid[2].y, grid[3].x, grid[3].y, from[0].x, from[0].y,
                                  from[1].x, from[1].y, from[2].x, from[2].y, from[3].x, from[3].y);
    ASSERT_TRUE(sampled.has_value());
    EXPECT_EQ(*sampled, modules);
  }
}

// Exposes the protected nudging step and doubles as a replacement sampler.
class ProbeSampler final : public GridSampler {
 public:
  using GridSampler::checkAndNudgePoints;
  std::optional<BitMatrix> sampleGrid(const BitMatrix&, int, int, float, float, float, float, float, float,
                                      float, float, float, float, float, float, float, float, float,
                                      float) const override {
    return std::nullopt;
  }
  std::optional<BitMatrix> sampleGrid(const BitMatrix&, int, int,
                                      const PerspectiveTransform&) const override {
    return std::nullopt;
  }
};

struct NudgeCase {
  const char* name;
  std::vector<float> points;
  bool ok;
  std::vector<float> after;  // the points after nudging, when ok
};

TEST(GridSampler, EndPointsOnePixelOutAreNudgedFurtherOutFail) {
  const BitMatrix image(10, 8);
  const NudgeCase cases[] = {
      {"inside", {0, 0, 9.9f, 7.9f}, true, {0, 0, 9.9f, 7.9f}},
      {"x = -1 and x = width", {-1, 3, 5, 3, 10, 3}, true, {0, 3, 5, 3, 9, 3}},
      {"y = -1 and y = height", {4, -1, 4, 4, 4, 8}, true, {4, 0, 4, 4, 4, 7}},
      {"truncation toward zero: -0.5 is in", {-0.5f, 2, 9.5f, 2}, true, {-0.5f, 2, 9.5f, 2}},
      {"-1.5 truncates to -1", {-1.5f, 2, 10.99f, 2}, true, {0, 2, 9, 2}},
      {"a run of nudged points from the front", {-1, -1, -1, 2, -1, 3, 5, 5}, true, {0, 0, 0, 2, 0, 3, 5, 5}},
      {"the middle is not examined", {0, 5, -5, 5, 9, 5}, true, {0, 5, -5, 5, 9, 5}},
      {"after a nudge the next point is examined", {-1, 5, -5, 5, 9, 5}, false, {}},
      {"x = -2", {-2, 3, 5, 3}, false, {}},
      {"x = width + 1", {0, 3, 11, 3}, false, {}},
      {"y = height + 1", {0, 9, 1, 1}, false, {}},
      {"NaN", {NaN, 3, 5, 3}, false, {}},
      {"infinity", {5, 3, Inf, 3}, false, {}},
      {"huge", {0, 3, 5, -3e38f}, false, {}},
  };
  for (const NudgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> points = c.points;
    EXPECT_EQ(ProbeSampler::checkAndNudgePoints(image, points), c.ok);
    if (c.ok) {
      EXPECT_EQ(points, c.after);
    }
  }
}

// x' = x + shiftX, y' = y + shiftY.
PerspectiveTransform shift(float shiftX, float shiftY) {
  return PerspectiveTransform(1, 0, shiftX, 0, 1, shiftY, 0, 0, 1);
}

TEST(GridSampler, SamplingNudgesEndPointsAtTheEdgeAndFailsBeyond) {
  BitMatrix image = randomModules(10, 10, 99);
  DefaultGridSampler sampler;
  // Module centres x + 0.5 - 1.5 = -1, 0, ..., 8: the first is pulled onto column 0.
  std::optional<BitMatrix> sampled = sampler.sampleGrid(image, 10, 10, shift(-1.5f, 0));
  ASSERT_TRUE(sampled.has_value());
  for (int y = 0; y < 10; y++) {
    EXPECT_EQ(sampled->get(0, y), image.get(0, y));
    for (int x = 1; x < 10; x++) EXPECT_EQ(sampled->get(x, y), image.get(x - 1, y));
  }
  // Centres 1 ... 10 and rows -1 ... 8: the last column and the first row are pulled in.
  sampled = sampler.sampleGrid(image, 10, 10, shift(0.5f, -1.5f));
  ASSERT_TRUE(sampled.has_value());
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 10; x++)
      EXPECT_EQ(sampled->get(x, y), image.get(std::min(x + 1, 9), std::max(y - 1, 0)));
  // One pixel further in any direction fails.
  EXPECT_FALSE(sampler.sampleGrid(image, 10, 10, shift(-2.5f, 0)).has_value());
  EXPECT_FALSE(sampler.sampleGrid(image, 10, 10, shift(1.5f, 0)).has_value());
  EXPECT_FALSE(sampler.sampleGrid(image, 10, 10, shift(0, -2.5f)).has_value());
  EXPECT_FALSE(sampler.sampleGrid(image, 10, 10, shift(0, 1.5f)).has_value());
}

TEST(GridSampler, PointsOutsideTheImageFailTheSampling) {
  const BitMatrix image = randomModules(40, 30, 7);
  DefaultGridSampler sampler;
  const float big = 3.0e38f;
  const float cornersX[4] = {2, 38, 38, 2};
  const float cornersY[4] = {2, 2, 28, 28};
  // Any one image corner replaced by a bad value; the inside case succeeds for contrast.
  const float badValues[] = {NaN, Inf, -Inf, big, -big, 45, -5, 2147483648.0f};
  EXPECT_TRUE(
      sampler.sampleGrid(image, 9, 9, 0, 0, 9, 0, 9, 9, 0, 9, 2, 2, 38, 2, 38, 28, 2, 28).has_value());
  for (float bad : badValues) {
    for (int corner = 0; corner < 4; corner++) {
      for (int axis = 0; axis < 2; axis++) {
        SCOPED_TRACE(testing::Message() << bad << " at corner " << corner << " axis " << axis);
        float x[4], y[4];
        std::copy(cornersX, cornersX + 4, x);
        std::copy(cornersY, cornersY + 4, y);
        (axis == 0 ? x : y)[corner] = bad;
        EXPECT_FALSE(sampler
                         .sampleGrid(image, 9, 9, 0, 0, 9, 0, 9, 9, 0, 9, x[0], y[0], x[1], y[1], x[2], y[2],
                                     x[3], y[3])
                         .has_value());
      }
    }
  }
  // Collinear corners: the transform is degenerate (infinities or NaN), and sampling fails.
  EXPECT_FALSE(
      sampler.sampleGrid(image, 9, 9, 0, 0, 9, 0, 9, 9, 0, 9, 2, 2, 10, 2, 20, 2, 30, 2).has_value());
  // All four image corners on one point: every module lands on that pixel.
  std::optional<BitMatrix> collapsed =
      sampler.sampleGrid(image, 9, 9, 0, 0, 9, 0, 9, 9, 0, 9, 5, 5, 5, 5, 5, 5, 5, 5);
  ASSERT_TRUE(collapsed.has_value());
  for (int y = 0; y < 9; y++)
    for (int x = 0; x < 9; x++) EXPECT_EQ(collapsed->get(x, y), image.get(5, 5));
}

TEST(GridSampler, AModuleInTheMiddleOfARowOutsideTheImageFails) {
  // x' = y' = (2x - 5) / (x - 5.25): the row's ends land inside (0.84 and 3.29) but the
  // denominator changes sign in between, flinging the middle modules far outside.
  const BitMatrix image(10, 10);
  PerspectiveTransform throughInfinity(2, 0, -5, 2, 0, -5, 1, 0, -5.25f);
  std::vector<float> row{0.5f, 0.5f, 9.5f, 0.5f};
  throughInfinity.transformPoints(row);
  ASSERT_GE(row[0], 0.0f);
  ASSERT_LT(row[2], 10.0f);
  EXPECT_FALSE(DefaultGridSampler().sampleGrid(image, 10, 1, throughInfinity).has_value());
}

// Sampling chosen rows gives exactly those rows of the whole grid (end points nudged alike) and
// leaves the others light; it fails where one of its rows leaves the image, and a row outside
// the grid is a caller's mistake.
TEST(GridSampler, ChosenRowsAreTheRowsOfTheWholeGrid) {
  const BitMatrix image = randomModules(40, 30, 5);
  DefaultGridSampler sampler;
  const std::vector<int> rows = {0, 3, 4, 9};
  for (const auto& transform : {shift(-1.5f, 0.25f), shift(0.5f, -1.5f), shift(2.0f, 1.0f)}) {
    const auto whole = sampler.sampleGrid(image, 10, 10, transform);
    const auto chosen = sampler.sampleGridRows(image, 10, 10, transform, rows);
    ASSERT_TRUE(whole && chosen);
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 10; x++) {
        const bool sampled = std::find(rows.begin(), rows.end(), y) != rows.end();
        EXPECT_EQ(chosen->get(x, y), sampled && whole->get(x, y)) << x << "," << y;
      }
  }
  // Rows 0-9 of a 10 x 40 grid lie inside a 30-pixel-high image, row 35 does not.
  EXPECT_TRUE(sampler.sampleGridRows(image, 10, 40, shift(0, 0), rows).has_value());
  EXPECT_FALSE(sampler.sampleGridRows(image, 10, 40, shift(0, 0), std::vector<int>{1, 35}).has_value());
  EXPECT_FALSE(sampler.sampleGrid(image, 10, 40, shift(0, 0)).has_value());
  EXPECT_THROW(sampler.sampleGridRows(image, 10, 10, shift(0, 0), std::vector<int>{10}), ArgumentException);
  EXPECT_THROW(sampler.sampleGridRows(image, 10, 10, shift(0, 0), std::vector<int>{-1}), ArgumentException);
}

TEST(GridSampler, NonPositiveAndOversizedDimensionsGiveNoGrid) {
  const BitMatrix image(10, 10);
  DefaultGridSampler sampler;
  const PerspectiveTransform identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
  EXPECT_TRUE(sampler.sampleGrid(image, 10, 10, identity).has_value());
  EXPECT_FALSE(sampler.sampleGrid(image, 0, 10, identity).has_value());
  EXPECT_FALSE(sampler.sampleGrid(image, 10, 0, identity).has_value());
  EXPECT_FALSE(sampler.sampleGrid(image, -1, 10, identity).has_value());
  EXPECT_FALSE(sampler.sampleGrid(image, 10, std::numeric_limits<int>::min(), identity).has_value());
  // Above the element cap nothing is allocated; the grid is simply absent.
  const PerspectiveTransform shrink(1e-6f, 0, 0, 0, 1e-6f, 0, 0, 0, 1);
  EXPECT_FALSE(sampler.sampleGrid(image, 1 << 20, 1 << 20, shrink).has_value());
  EXPECT_FALSE(sampler.sampleGrid(image, 1 << 28, 1, shrink).has_value());
  EXPECT_FALSE(sampler.sampleGrid(image, std::numeric_limits<int>::max(), 1, shrink).has_value());
}

TEST(GridSampler, InstanceIsADefaultSamplerAndNullIsRefused) {
  std::shared_ptr<GridSampler> original = GridSampler::Instance();
  ASSERT_NE(original, nullptr);
  EXPECT_NE(dynamic_cast<DefaultGridSampler*>(original.get()), nullptr);
  try {
    GridSampler::setGridSampler(nullptr);
    FAIL() << "a null sampler was accepted";
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "");
  }
  EXPECT_EQ(GridSampler::Instance(), original);

  auto probe = std::make_shared<ProbeSampler>();
  GridSampler::setGridSampler(probe);
  EXPECT_EQ(GridSampler::Instance(), probe);
  GridSampler::setGridSampler(original);
  EXPECT_EQ(GridSampler::Instance(), original);
}

TEST(GridSampler, ReplacingTheInstanceWhileOthersSampleIsSafe) {
  std::shared_ptr<GridSampler> original = GridSampler::Instance();
  const BitMatrix image = randomModules(12, 12, 5);
  const PerspectiveTransform identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
  std::atomic<bool> stop{false};
  std::atomic<int> sampledGrids{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; t++) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        // Either sampler may be current; the one fetched stays alive while it is used.
        if (GridSampler::Instance()->sampleGrid(image, 12, 12, identity)) sampledGrids++;
      }
    });
  }
  auto probe = std::make_shared<ProbeSampler>();
  for (int i = 0; i < 2000; i++)
    GridSampler::setGridSampler(i % 2 ? original : std::shared_ptr<GridSampler>(probe));
  stop = true;
  for (std::thread& t : readers) t.join();
  GridSampler::setGridSampler(original);
  EXPECT_EQ(GridSampler::Instance(), original);
}

}  // namespace
