// Direct linear solution of a homography from four correspondences.
#include "support/Homography.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace Kodrin::Testing {

Homography::Homography(const std::array<Point2, 4>& from, const std::array<Point2, 4>& to) {
  // Unknowns h0..h7: x' = (h0 x + h1 y + h2) / (h6 x + h7 y + 1), y' = (h3 x + h4 y + h5) / (...).
  double m[8][9] = {};
  for (int i = 0; i < 4; i++) {
    const double x = from[i].x, y = from[i].y, xp = to[i].x, yp = to[i].y;
    double* r0 = m[2 * i];
    double* r1 = m[2 * i + 1];
    r0[0] = x, r0[1] = y, r0[2] = 1, r0[6] = -x * xp, r0[7] = -y * xp, r0[8] = xp;
    r1[3] = x, r1[4] = y, r1[5] = 1, r1[6] = -x * yp, r1[7] = -y * yp, r1[8] = yp;
  }
  for (int col = 0; col < 8; col++) {
    int pivot = col;
    for (int r = col + 1; r < 8; r++)
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    if (m[pivot][col] == 0.0) throw std::runtime_error("degenerate correspondences");
    for (int c = 0; c < 9; c++) std::swap(m[col][c], m[pivot][c]);
    for (int r = 0; r < 8; r++) {
      if (r == col) continue;
      const double f = m[r][col] / m[col][col];
      for (int c = col; c < 9; c++) m[r][c] -= f * m[col][c];
    }
  }
  for (int i = 0; i < 8; i++) h_[i] = m[i][8] / m[i][i];
  h_[8] = 1.0;
}

Point2 Homography::map(Point2 p) const {
  const double d = h_[6] * p.x + h_[7] * p.y + h_[8];
  return {(h_[0] * p.x + h_[1] * p.y + h_[2]) / d, (h_[3] * p.x + h_[4] * p.y + h_[5]) / d};
}

}  // namespace Kodrin::Testing
