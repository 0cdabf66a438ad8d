// The ring-target search: bull's-eyes of square, turned and round rings found with and without the
// diagonal check, and the crossings of alternating grid lines (as a large Aztec symbol's reference
// grid draws them) that pass the row and column test but not the diagonal one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "kodrin/common/detector/ConcentricRingFinder.h"
#include "kodrin/core/BitMatrix.h"

using Kodrin::BitMatrix;
using Kodrin::Common::Detector::ConcentricRingFinder;
using Kodrin::Common::Detector::RingCenter;

namespace {

// Rings `ring` pixels wide round (cx, cy) out to `rings` of them (the centre one dark), by the
// distance `metric` gives: the largest coordinate for squares, their sum for squares turned by 45
// degrees, the Euclidean distance for circles.
void drawRings(BitMatrix& image, int cx, int cy, int ring, int rings,
               const std::function<double(double, double)>& metric) {
  const int reach = ring * (rings + 1);
  for (int y = cy - reach; y <= cy + reach; y++)
    for (int x = cx - reach; x <= cx + reach; x++) {
      if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) continue;
      const double d = metric(x - cx, y - cy) / ring + 0.5;
      const int index = static_cast<int>(std::floor(d));
      if (index < rings && index % 2 == 0) image.set(x, y);
    }
}

double square(double x, double y) {
  return std::max(std::abs(x), std::abs(y));
}
double diamond(double x, double y) {
  return std::abs(x) + std::abs(y);
}
double circle(double x, double y) {
  return std::hypot(x, y);
}

// A grid-line crossing: a row and a column of alternating modules, dark where they cross, and
// nothing else (a reference grid's lines, with the data between them light).
void drawCrossing(BitMatrix& image, int cx, int cy, int module, int half) {
  for (int k = -half; k <= half; k++) {
    if (k % 2 != 0) continue;
    image.setRegion(cx + k * module - module / 2, cy - module / 2, module, module);
    image.setRegion(cx - module / 2, cy + k * module - module / 2, module, module);
  }
}

bool foundNear(const std::vector<RingCenter>& centers, int x, int y, int tolerance) {
  for (const auto& c : centers)
    if (std::abs(c.x - x) <= tolerance && std::abs(c.y - y) <= tolerance) return true;
  return false;
}

TEST(ConcentricRingFinderTest, BullsEyesOfEveryShapeAreFoundWithTheDiagonalCheck) {
  struct Case {
    std::string name;
    double (*metric)(double, double);
    int ring;
  };
  for (const Case& c : {Case{"squares", square, 3}, Case{"squares", square, 6},
                        Case{"turned squares", diamond, 4}, Case{"circles", circle, 4}}) {
    BitMatrix image(200, 200);
    drawRings(image, 100, 90, c.ring, 7, c.metric);
    for (bool diagonals : {false, true}) {
      const auto centers = ConcentricRingFinder::find(image, 9, 1, diagonals);
      EXPECT_TRUE(foundNear(centers, 100, 90, 1))
          << c.name << " of " << c.ring << " px, diagonals " << diagonals;
    }
  }
}

TEST(ConcentricRingFinderTest, GridCrossingsPassOnlyWithoutTheDiagonalCheck) {
  BitMatrix image(200, 200);
  drawCrossing(image, 100, 100, 4, 8);
  EXPECT_TRUE(foundNear(ConcentricRingFinder::find(image, 9), 100, 100, 2));
  EXPECT_TRUE(ConcentricRingFinder::find(image, 9, 1, true).empty());
}

// Rows of crossings above a bull's-eye fill the search's list before it is reached; with the
// diagonal check they take no room.
TEST(ConcentricRingFinderTest, ManyCrossingsDoNotCrowdOutTheBullsEye) {
  BitMatrix image(1000, 700);
  int crossings = 0;
  for (int y = 30; y < 500; y += 50)
    for (int x = 30; x < 980; x += 50, crossings++) drawCrossing(image, x, y, 3, 6);
  ASSERT_GT(crossings, 4 * ConcentricRingFinder::MAX_CANDIDATES);
  drawRings(image, 500, 600, 3, 9, square);
  EXPECT_FALSE(foundNear(ConcentricRingFinder::find(image, 9), 500, 600, 1));
  const auto confirmed = ConcentricRingFinder::find(image, 9, 1, true);
  ASSERT_EQ(confirmed.size(), 1u);
  EXPECT_TRUE(foundNear(confirmed, 500, 600, 1));
}

}  // namespace
