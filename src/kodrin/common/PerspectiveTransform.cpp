// Projective transforms: construction from corner correspondences, adjugate, product, evaluation.
#include "kodrin/common/PerspectiveTransform.h"

#include <cstddef>

#include "kodrin/core/Errors.h"

namespace Kodrin::Common {

// The first quadrilateral is mapped onto the unit square and the square onto the second
// quadrilateral. Corner i therefore reaches square corner i and then target corner i; times
// applies qToS before sToQ.
PerspectiveTransform PerspectiveTransform::quadrilateralToQuadrilateral(
    float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float x0p, float y0p,
    float x1p, float y1p, float x2p, float y2p, float x3p, float y3p) noexcept {
  PerspectiveTransform qToS = quadrilateralToSquare(x0, y0, x1, y1, x2, y2, x3, y3);
  PerspectiveTransform sToQ = squareToQuadrilateral(x0p, y0p, x1p, y1p, x2p, y2p, x3p, y3p);
  return sToQ.times(qToS);
}

PerspectiveTransform PerspectiveTransform::squareToQuadrilateral(float x0, float y0, float x1, float y1,
                                                                 float x2, float y2, float x3,
                                                                 float y3) noexcept {
  // Both sums are zero exactly when x0 + x2 == x1 + x3 and y0 + y2 == y1 + y3, i.e. the diagonals
  // bisect each other. For the unit square itself, dx3 = 0 - 1 + 1 - 0 = 0.
  float dx3 = x0 - x1 + x2 - x3;
  float dy3 = y0 - y1 + y2 - y3;
  if (dx3 == 0.0f && dy3 == 0.0f) {
    // A parallelogram: the map is affine and needs no division.
    return PerspectiveTransform(x1 - x0, x2 - x1, x0, y1 - y0, y2 - y1, y0, 0.0f, 0.0f, 1.0f);
  }
  float dx1 = x1 - x2;
  float dx2 = x3 - x2;
  float dy1 = y1 - y2;
  float dy2 = y3 - y2;
  // Worked case (0,0), (1,0), (2,2), (0,1): dx3 = dy3 = 1 and denominator = 1 - 4 = -3, so a13 =
  // a23 = -1/3. Square corner (1,1) then gets w = 1/3 and x, y numerators 2/3, landing on (2,2).
  float denominator = dx1 * dy2 - dx2 * dy1;
  float a13 = (dx3 * dy2 - dx2 * dy3) / denominator;
  float a23 = (dx1 * dy3 - dx3 * dy1) / denominator;
  return PerspectiveTransform(x1 - x0 + a13 * x1, x3 - x0 + a23 * x3, x0, y1 - y0 + a13 * y1,
                              y3 - y0 + a23 * y3, y0, a13, a23, 1.0f);
}

PerspectiveTransform PerspectiveTransform::quadrilateralToSquare(float x0, float y0, float x1, float y1,
                                                                 float x2, float y2, float x3,
                                                                 float y3) noexcept {
  // The adjugate's determinant factor is cancelled by the division in transformPoints, so the four
  // points come back to the square's corners.
  return squareToQuadrilateral(x0, y0, x1, y1, x2, y2, x3, y3).buildAdjoint();
}

PerspectiveTransform PerspectiveTransform::buildAdjoint() const noexcept {
  // Each argument is a signed 2x2 cofactor. Because the constructor takes coefficients column by
  // column, cofactor C_ij ends up at position (j,i), the transpose that the adjugate needs.
  return PerspectiveTransform(a22_ * a33_ - a23_ * a32_, a23_ * a31_ - a21_ * a33_, a21_ * a32_ - a22_ * a31_,
                              a13_ * a32_ - a12_ * a33_, a11_ * a33_ - a13_ * a31_, a12_ * a31_ - a11_ * a32_,
                              a12_ * a23_ - a13_ * a22_, a13_ * a21_ - a11_ * a23_,
                              a11_ * a22_ - a12_ * a21_);
}

PerspectiveTransform PerspectiveTransform::times(const PerspectiveTransform& o) const noexcept {
  // Every entry is a row of `o` dotted with a column of this, giving (o x this)(i,j). For example,
  // the first argument is row 1 of o times column 1 of this.
  return PerspectiveTransform(
      a11_ * o.a11_ + a21_ * o.a12_ + a31_ * o.a13_, a11_ * o.a21_ + a21_ * o.a22_ + a31_ * o.a23_,
      a11_ * o.a31_ + a21_ * o.a32_ + a31_ * o.a33_, a12_ * o.a11_ + a22_ * o.a12_ + a32_ * o.a13_,
      a12_ * o.a21_ + a22_ * o.a22_ + a32_ * o.a23_, a12_ * o.a31_ + a22_ * o.a32_ + a32_ * o.a33_,
      a13_ * o.a11_ + a23_ * o.a12_ + a33_ * o.a13_, a13_ * o.a21_ + a23_ * o.a22_ + a33_ * o.a23_,
      a13_ * o.a31_ + a23_ * o.a32_ + a33_ * o.a33_);
}

void PerspectiveTransform::transformPoints(std::span<float> points) const noexcept {
  const std::size_t pairs = points.size() / 2;
  float* p = points.data();
  for (std::size_t i = 0; i < pairs; ++i, p += 2) {
    float x = p[0];
    float y = p[1];
    // The homogeneous w of the point. For a transform with a13 = a23 = 0 and a33 = 1 it is 1, and
    // the map is affine.
    float denominator = a13_ * x + a23_ * y + a33_;
    p[0] = (a11_ * x + a21_ * y + a31_) / denominator;
    p[1] = (a12_ * x + a22_ * y + a32_) / denominator;
  }
}

void PerspectiveTransform::transformPoints(std::span<float> xValues, std::span<float> yValues) const {
  if (yValues.size() < xValues.size()) throw IndexOutOfRangeException();
  const std::size_t n = xValues.size();
  // Elements of yValues beyond xValues.size() are neither read nor changed.
  for (std::size_t i = 0; i < n; ++i) {
    float x = xValues[i];
    float y = yValues[i];
    float denominator = a13_ * x + a23_ * y + a33_;
    xValues[i] = (a11_ * x + a21_ * y + a31_) / denominator;
    yValues[i] = (a12_ * x + a22_ * y + a32_) / denominator;
  }
}

}  // namespace Kodrin::Common
