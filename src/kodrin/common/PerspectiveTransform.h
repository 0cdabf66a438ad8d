// A 3x3 projective transform between two quadrilaterals, in single precision.
//
// Points are row vectors (x, y, 1) multiplied by the matrix whose rows are (a11 a12 a13),
// (a21 a22 a23), (a31 a32 a33), followed by the projective division. Nothing here guards against
// degenerate quadrilaterals: a collinear set of corners yields infinities or NaN, and the sampler
// that evaluates the transform rejects such points by its bounds checks.
#pragma once

#include <span>

namespace Kodrin::Common {

class PerspectiveTransform final {
 public:
  // The coefficients column by column: a11, a21, a31, a12, a22, a32, a13, a23, a33.
  PerspectiveTransform(float a11, float a21, float a31, float a12, float a22, float a32, float a13, float a23,
                       float a33) noexcept
      : a11_(a11), a12_(a12), a13_(a13), a21_(a21), a22_(a22), a23_(a23), a31_(a31), a32_(a32), a33_(a33) {}

  // Maps corner i of the first quadrilateral onto corner i of the second.
  static PerspectiveTransform quadrilateralToQuadrilateral(float x0, float y0, float x1, float y1, float x2,
                                                           float y2, float x3, float y3, float x0p, float y0p,
                                                           float x1p, float y1p, float x2p, float y2p,
                                                           float x3p, float y3p) noexcept;
  // Maps the unit square (0,0), (1,0), (1,1), (0,1) onto the four points in that order.
  static PerspectiveTransform squareToQuadrilateral(float x0, float y0, float x1, float y1, float x2,
                                                    float y2, float x3, float y3) noexcept;
  // The inverse (up to scale) of squareToQuadrilateral over the same points.
  static PerspectiveTransform quadrilateralToSquare(float x0, float y0, float x1, float y1, float x2,
                                                    float y2, float x3, float y3) noexcept;

  // The adjugate matrix: an inverse up to a scale factor, which the projective division cancels.
  PerspectiveTransform buildAdjoint() const noexcept;
  // The composition that applies `other` first and then this transform (for row vectors the
  // matrix product other x this); quadrilateralToQuadrilateral chains its two halves this way.
  PerspectiveTransform times(const PerspectiveTransform& other) const noexcept;

  // In place over interleaved x, y pairs. A trailing odd element has no partner and is left alone.
  void transformPoints(std::span<float> points) const noexcept;
  // In place over parallel coordinate arrays; xValues.size() points are transformed.
  // IndexOutOfRangeException, before anything is written, when yValues is shorter than xValues.
  void transformPoints(std::span<float> xValues, std::span<float> yValues) const;

  bool operator==(const PerspectiveTransform&) const = default;

 private:
  float a11_, a12_, a13_, a21_, a22_, a23_, a31_, a32_, a33_;
};

}  // namespace Kodrin::Common
