// The centre-out rectangle search on a synthetic square and its failure cases.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "kodrin/common/detector/MonochromeRectangleDetector.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/ResultPoint.h"

using Kodrin::BitMatrix;
using Kodrin::ResultPoint;
using Kodrin::Common::Detector::MonochromeRectangleDetector;

namespace {

TEST(MonochromeRectangleDetector, CentredSquareGivesItsExtremePoints) {
  BitMatrix image(100, 100);
  image.setRegion(30, 30, 40, 40);  // black over 30..69
  std::optional<std::array<ResultPoint, 4>> points = MonochromeRectangleDetector(image).detect();
  ASSERT_TRUE(points.has_value());
  // Top, left, right, bottom: each at the end of the last row or column that crossed the square.
  EXPECT_EQ(*points, (std::array<ResultPoint, 4>{ResultPoint(69, 30), ResultPoint(30, 30),
                                                 ResultPoint(69, 69), ResultPoint(30, 69)}));
}

TEST(MonochromeRectangleDetector, FailsWithoutADarkRegionWithEdges) {
  BitMatrix white(100, 100);
  EXPECT_FALSE(MonochromeRectangleDetector(white).detect().has_value());
  BitMatrix black(100, 100);
  black.setRegion(0, 0, 100, 100);  // never leaves the region before the image ends
  EXPECT_FALSE(MonochromeRectangleDetector(black).detect().has_value());
  for (int size : {1, 2, 3}) {
    BitMatrix tiny(size, size);
    tiny.setRegion(0, 0, size, size);
    EXPECT_FALSE(MonochromeRectangleDetector(tiny).detect().has_value()) << size;
  }
}

}  // namespace
