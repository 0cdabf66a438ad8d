// A double-precision projective map solved directly from four point correspondences, as an
// independent reference for the library's single-precision transforms in tests.
#pragma once

#include <array>

namespace Kodrin::Testing {

struct Point2 {
  double x;
  double y;
};

class Homography {
 public:
  // The map taking from[i] to to[i]; solved by Gaussian elimination with partial pivoting on the
  // 8 x 8 linear system of the four correspondences (h33 = 1).
  Homography(const std::array<Point2, 4>& from, const std::array<Point2, 4>& to);

  Point2 map(Point2 p) const;

 private:
  std::array<double, 9> h_{};
};

}  // namespace Kodrin::Testing
