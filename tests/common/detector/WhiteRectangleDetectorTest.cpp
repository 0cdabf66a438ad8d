// Corner finding around dark regions: exact corners on synthetic squares, rotated regions, and
// each way the search can fail.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "kodrin/common/detector/WhiteRectangleDetector.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/ResultPoint.h"

using Kodrin::BitMatrix;
using Kodrin::ResultPoint;
using Kodrin::Common::Detector::WhiteRectangleDetector;

namespace {

using Corners = std::array<ResultPoint, 4>;

BitMatrix imageWithRegion(int width, int height, int left, int top, int regionWidth, int regionHeight) {
  BitMatrix image(width, height);
  image.setRegion(left, top, regionWidth, regionHeight);
  return image;
}

std::optional<Corners> detectDefault(const BitMatrix& image) {
  std::optional<WhiteRectangleDetector> detector = WhiteRectangleDetector::Create(image);
  if (!detector) return std::nullopt;
  return detector->detect();
}

TEST(WhiteRectangleDetector, CreateNeedsRoomForTheStartingBox) {
  const struct {
    int width, height;
    bool fits;
  } cases[] = {{1, 1, false},   {10, 10, false}, {10, 11, false},
               {11, 10, false}, {11, 11, true},  {200, 11, true}};
  for (const auto& c : cases) {
    BitMatrix image(c.width, c.height);
    EXPECT_EQ(WhiteRectangleDetector::Create(image).has_value(), c.fits) << c.width << " x " << c.height;
  }
  BitMatrix image(100, 100);
  constexpr int MAX = std::numeric_limits<int>::max();
  constexpr int MIN = std::numeric_limits<int>::min();
  EXPECT_TRUE(WhiteRectangleDetector::Create(image, 20, 10, 10).has_value());
  EXPECT_FALSE(WhiteRectangleDetector::Create(image, 22, 10, 50).has_value());  // left edge -1
  EXPECT_FALSE(WhiteRectangleDetector::Create(image, 20, 90, 50).has_value());  // right edge 100
  EXPECT_FALSE(WhiteRectangleDetector::Create(image, 10, 50, 96).has_value());  // bottom edge 101
  // Arguments whose box sides would overflow an int.
  EXPECT_FALSE(WhiteRectangleDetector::Create(image, 10, MAX, MAX).has_value());
  EXPECT_FALSE(WhiteRectangleDetector::Create(image, 10, MIN, 50).has_value());
  EXPECT_FALSE(WhiteRectangleDetector::Create(image, MAX, 50, 50).has_value());
  // A negative size turns the box inside out; its sides must still be in the image.
  EXPECT_FALSE(WhiteRectangleDetector::Create(image, MIN, 50, 50).has_value());
  EXPECT_FALSE(WhiteRectangleDetector::Create(image, -120, 50, 50).has_value());
}

TEST(WhiteRectangleDetector, CentredSquareGivesItsCornersMovedByOnePixel) {
  BitMatrix image = imageWithRegion(100, 100, 40, 40, 20, 20);  // black over 40..59
  std::optional<Corners> corners = detectDefault(image);
  ASSERT_TRUE(corners.has_value());
  // Top-left, bottom-left, top-right, bottom-right.
  EXPECT_EQ(*corners,
            (Corners{ResultPoint(41, 41), ResultPoint(41, 58), ResultPoint(58, 41), ResultPoint(58, 58)}));
  // A zero-sized starting box inside the square grows to the same corners.
  std::optional<WhiteRectangleDetector> point = WhiteRectangleDetector::Create(image, 0, 50, 50);
  ASSERT_TRUE(point.has_value());
  EXPECT_EQ(point->detect(), corners);
}

TEST(WhiteRectangleDetector, RegionInTheLeftHalfMovesCornersTheOtherWay) {
  BitMatrix image = imageWithRegion(100, 100, 10, 10, 20, 20);  // black over 10..29
  std::optional<WhiteRectangleDetector> detector = WhiteRectangleDetector::Create(image, 10, 20, 20);
  ASSERT_TRUE(detector.has_value());
  // The bottom-right corner (29, 29) lies left of the image's middle.
  EXPECT_EQ(detector->detect(),
            (Corners{ResultPoint(9, 11), ResultPoint(11, 30), ResultPoint(28, 9), ResultPoint(30, 28)}));
}

TEST(WhiteRectangleDetector, StartingBoxInsideAWhiteHoleCrossesIt) {
  BitMatrix image = imageWithRegion(100, 100, 30, 30, 40, 40);  // a frame over 30..69 ...
  for (int y = 34; y < 66; y++)
    for (int x = 34; x < 66; x++) image.unset(x, y);  // ... four pixels thick
  EXPECT_EQ(detectDefault(image),
            (Corners{ResultPoint(31, 31), ResultPoint(31, 68), ResultPoint(68, 31), ResultPoint(68, 68)}));
}

TEST(WhiteRectangleDetector, RotatedSquareCornersAreFoundNearItsVertices) {
  // A 40-pixel square turned by 30 degrees about (60, 60).
  const double angle = 30 * 3.14159265358979 / 180, c = std::cos(angle), s = std::sin(angle);
  BitMatrix image(120, 120);
  for (int y = 0; y < 120; y++) {
    for (int x = 0; x < 120; x++) {
      const double dx = x + 0.5 - 60, dy = y + 0.5 - 60;
      if (std::fabs(c * dx + s * dy) <= 20 && std::fabs(-s * dx + c * dy) <= 20) image.set(x, y);
    }
  }
  std::array<std::array<double, 2>, 4> vertices;
  const int signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; i++) {
    const double u = 20.0 * signs[i][0], v = 20.0 * signs[i][1];
    vertices[i] = {60 + c * u - s * v, 60 + s * u + c * v};
  }
  std::optional<Corners> corners = detectDefault(image);
  ASSERT_TRUE(corners.has_value());
  std::array<bool, 4> used{};
  for (const ResultPoint& p : *corners) {
    int nearest = 0;
    double best = 1e9;
    for (int i = 0; i < 4; i++) {
      const double d = std::hypot(p.X() - vertices[i][0], p.Y() - vertices[i][1]);
      if (d < best) best = d, nearest = i;
    }
    // The sweep meets the rasterised edge a few pixels from a sharp vertex.
    EXPECT_LT(best, 6.0) << p.ToString();
    EXPECT_FALSE(used[nearest]) << p.ToString();
    used[nearest] = true;
  }
}

TEST(WhiteRectangleDetector, FailsWhenTheBoxReachesAnEdgeOrFindsNothing) {
  const struct {
    const char* name;
    int left, top, width, height;
  } cases[] = {
      {"touches the top", 40, 0, 20, 60},  {"touches the bottom", 40, 40, 20, 60},
      {"touches the left", 0, 40, 60, 20}, {"touches the right", 40, 40, 60, 20},
      {"fills the image", 0, 0, 100, 100},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(detectDefault(imageWithRegion(100, 100, c.left, c.top, c.width, c.height)).has_value())
        << c.name;
  }
  // One white column between region and edge is enough.
  EXPECT_TRUE(detectDefault(imageWithRegion(100, 100, 1, 40, 59, 20)).has_value());
  EXPECT_TRUE(detectDefault(imageWithRegion(100, 100, 40, 40, 59, 59)).has_value());
  // All white: the box grows until it meets an edge.
  EXPECT_FALSE(detectDefault(BitMatrix(100, 100)).has_value());
  // A box turned inside out never sees black and runs into the edge.
  BitMatrix square = imageWithRegion(100, 100, 40, 40, 20, 20);
  std::optional<WhiteRectangleDetector> inverted = WhiteRectangleDetector::Create(square, -10, 50, 50);
  ASSERT_TRUE(inverted.has_value());
  EXPECT_FALSE(inverted->detect().has_value());
}

TEST(WhiteRectangleDetector, FailsWhenACornerCannotBeFound) {
  // A one-pixel line: the box is two pixels wide, too narrow for any corner diagonal to meet it.
  EXPECT_FALSE(detectDefault(imageWithRegion(100, 100, 50, 30, 1, 40)).has_value());
}

}  // namespace

TEST(WhiteRectangleDetector, WideShortBoxSweepsOnlyRowsOfTheImage) {
  // The box grows far wider than the image is tall, so the corner sweeps reach past the top and
  // bottom rows (once row -1): only rows of the image are looked at, and the corners are found.
  const BitMatrix image = imageWithRegion(300, 40, 20, 14, 260, 12);
  WhiteRectangleDetector detector = *WhiteRectangleDetector::Create(image, 10, 150, 20);
  const auto corners = detector.detect();
  ASSERT_TRUE(corners);
  for (const auto& p : *corners) {
    EXPECT_GE(p.Y(), 12.0f);
    EXPECT_LE(p.Y(), 28.0f);
    EXPECT_GE(p.X(), 18.0f);
    EXPECT_LE(p.X(), 281.0f);
  }
}
