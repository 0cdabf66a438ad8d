// Projective transforms against an independent double-precision solution, plus the exact cases.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kodrin/common/PerspectiveTransform.h"
#include "kodrin/core/Errors.h"
#include "support/Homography.h"

using Kodrin::IndexOutOfRangeException;
using Kodrin::Common::PerspectiveTransform;
using Kodrin::Testing::Homography;
using Kodrin::Testing::Point2;

namespace {

using Quad = std::array<Point2, 4>;

// The order of these corners is the order the helpers below pair with q[0] to q[3]: each
// unit-square corner maps onto the quad corner with the same index.
const Quad UNIT_SQUARE{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

// Quadrilaterals of the kinds detectors produce: axis-aligned, rotated, seen in perspective,
// mirrored (corners anticlockwise) and strongly foreshortened.
const std::vector<Quad> QUADS = {
    {{{10, 10}, {178, 10}, {178, 178}, {10, 178}}},
    {{{100, 20}, {180, 100}, {100, 180}, {20, 100}}},
    {{{20, 30}, {260, 10}, {240, 250}, {35, 220}}},
    {{{35, 220}, {240, 250}, {260, 10}, {20, 30}}},
    {{{50, 40}, {90, 45}, {140, 300}, {5, 280}}},
    {{{0.5f, 0.5f}, {20.5f, 0.5f}, {20.5f, 20.5f}, {0.5f, 20.5f}}},
};

PerspectiveTransform squareTo(const Quad& q) {
  return PerspectiveTransform::squareToQuadrilateral(q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x,
                                                     q[3].y);
}

PerspectiveTransform quadToQuad(const Quad& a, const Quad& b) {
  return PerspectiveTransform::quadrilateralToQuadrilateral(a[0].x, a[0].y, a[1].x, a[1].y, a[2].x, a[2].y,
                                                            a[3].x, a[3].y, b[0].x, b[0].y, b[1].x, b[1].y,
                                                            b[2].x, b[2].y, b[3].x, b[3].y);
}

// transformPoints rewrites an interleaved x,y array in place, so a two-element array carries
// exactly one point.
Point2 apply(const PerspectiveTransform& t, Point2 p) {
  std::array<float, 2> xy{static_cast<float>(p.x), static_cast<float>(p.y)};
  t.transformPoints(xy);
  return {xy[0], xy[1]};
}

// Points spread over (and a little beyond) the unit square, mapped into quadrilateral a.
std::vector<Point2> samplePoints(const Quad& a) {
  Homography fromSquare(UNIT_SQUARE, a);
  std::vector<Point2> points;
  // The grid runs slightly outside the square (-0.1 to about 1.1) so the transforms are also
  // checked where they extrapolate.
  for (double u = -0.1; u <= 1.1; u += 0.15)
    for (double v = -0.1; v <= 1.1; v += 0.15) points.push_back(fromSquare.map({u, v}));
  return points;
}

void expectNear(Point2 actual, Point2 expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(PerspectiveTransform, ParallelogramTakesTheAffineBranchAndIsExact) {
  // dx3 = 10 - 50 + 60 - 20 = 0 and dy3 = 20 - 25 + 65 - 60 = 0.
  PerspectiveTransform t = PerspectiveTransform::squareToQuadrilateral(10, 20, 50, 25, 60, 65, 20, 60);
  // The arguments are given row by row, so x' = 40u + 10v + 10 and y' = 5u + 40v + 20; the bottom
  // row 0, 0, 1 leaves nothing to divide by, and (1, 1) gives (60, 65).
  EXPECT_EQ(t, PerspectiveTransform(40, 10, 10, 5, 40, 20, 0, 0, 1));
  std::vector<float> points{0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f};
  t.transformPoints(points);
  // The centre (0.5, 0.5) gives x' = 20 + 5 + 10 = 35 and y' = 2.5 + 20 + 20 = 42.5; all of these
  // values are exact in float, so plain equality holds.
  EXPECT_EQ(points, (std::vector<float>{10, 20, 50, 25, 60, 65, 20, 60, 35, 42.5f}));
}

TEST(PerspectiveTransform, SquareToQuadrilateralAgreesWithDirectSolution) {
  for (const Quad& q : QUADS) {
    SCOPED_TRACE(q[0].x);
    PerspectiveTransform t = squareTo(q);
    Homography reference(UNIT_SQUARE, q);
    for (int i = 0; i < 4; i++) expectNear(apply(t, UNIT_SQUARE[i]), q[i], 1e-3);
    for (double u = 0; u <= 1.0; u += 0.125)
      for (double v = 0; v <= 1.0; v += 0.125) expectNear(apply(t, {u, v}), reference.map({u, v}), 1e-3);
    // The adjoint undoes it: back onto the unit square.
    PerspectiveTransform back = PerspectiveTransform::quadrilateralToSquare(q[0].x, q[0].y, q[1].x, q[1].y,
                                                                            q[2].x, q[2].y, q[3].x, q[3].y);
    // The tolerance is tighter here because the results lie in the unit square rather than
    // spanning hundreds of pixels.
    for (int i = 0; i < 4; i++) expectNear(apply(back, q[i]), UNIT_SQUARE[i], 1e-5);
  }
}

TEST(PerspectiveTransform, QuadrilateralToQuadrilateralRoundTrips) {
  for (const Quad& a : QUADS) {
    // This covers every ordered pair, including each quad mapped onto itself.
    for (const Quad& b : QUADS) {
      SCOPED_TRACE(testing::Message() << a[2].x << " -> " << b[2].x);
      PerspectiveTransform there = quadToQuad(a, b);
      PerspectiveTransform back = quadToQuad(b, a);
      Homography reference(a, b);
      for (int i = 0; i < 4; i++) expectNear(apply(there, a[i]), b[i], 2e-3);
      for (Point2 p : samplePoints(a)) {
        Point2 mapped = reference.map(p);
        // Near the line at infinity single precision loses digits; stay where detectors work.
        if (std::fabs(mapped.x) > 1000 || std::fabs(mapped.y) > 1000) continue;
        // The tolerance grows with magnitude: a mapped point at (100, 200) allows 2e-3 * 301 / 10,
        // about 0.06.
        expectNear(apply(there, p), mapped, 2e-3 * (1 + std::fabs(mapped.x) + std::fabs(mapped.y)) / 10);
        // Going there and back must return close to the starting point, which checks that the two
        // directions agree.
        expectNear(apply(back, apply(there, p)), p, 5e-3);
      }
    }
  }
}

TEST(PerspectiveTransform, IdenticalQuadrilateralsGiveTheIdentity) {
  for (const Quad& q : QUADS) {
    PerspectiveTransform t = quadToQuad(q, q);
    for (Point2 p : samplePoints(q)) expectNear(apply(t, p), p, 1e-3);
  }
}

TEST(PerspectiveTransform, AdjointTimesTransformIsTheIdentityUpToScale) {
  PerspectiveTransform t = squareTo(QUADS[2]);
  // The product is only a multiple of the identity, but the projective division cancels that
  // scale, so each point maps back onto itself.
  PerspectiveTransform identity = t.times(t.buildAdjoint());
  for (Point2 p : samplePoints(QUADS[2])) expectNear(apply(identity, p), p, 1e-3);
}

TEST(PerspectiveTransform, TimesAppliesTheArgumentFirst) {
  PerspectiveTransform shift(1, 0, 5, 0, 1, 0, 0, 0, 1);  // x + 5
  PerspectiveTransform scale(2, 0, 0, 0, 2, 0, 0, 0, 1);  // 2x, 2y
  // The argument is applied first: scale takes (1, 1) to (2, 2), then shift gives (7, 2).
  Point2 p = apply(shift.times(scale), {1, 1});
  EXPECT_EQ(p.x, 7.0);
  EXPECT_EQ(p.y, 2.0);
  // The other order shifts first, taking (1, 1) to (6, 1), then scales it to (12, 2).
  p = apply(scale.times(shift), {1, 1});
  EXPECT_EQ(p.x, 12.0);
  EXPECT_EQ(p.y, 2.0);
}

TEST(PerspectiveTransform, ParallelArraysMatchInterleavedPairsExactly) {
  PerspectiveTransform t = quadToQuad(QUADS[2], QUADS[4]);
  std::vector<float> interleaved, xs, ys;
  // There are 37 points on a 7-column layout, so the last row is partial; the steps 6.5 and 5.25
  // keep every input exact in float.
  for (int i = 0; i < 37; i++) {
    float x = 20.25f + 6.5f * static_cast<float>(i % 7);
    float y = 31.75f + 5.25f * static_cast<float>(i / 7);
    interleaved.insert(interleaved.end(), {x, y});
    xs.push_back(x);
    ys.push_back(y);
  }
  t.transformPoints(interleaved);
  t.transformPoints(xs, ys);
  for (std::size_t i = 0; i < xs.size(); i++) {
    // Exact equality requires both overloads to do identical arithmetic for each point.
    EXPECT_EQ(xs[i], interleaved[2 * i]);
    EXPECT_EQ(ys[i], interleaved[2 * i + 1]);
  }
}

TEST(PerspectiveTransform, MismatchedArraysAreRefusedBeforeAnyWrite) {
  PerspectiveTransform shift(1, 0, 5, 0, 1, 0, 0, 0, 1);
  std::vector<float> xs{1, 2, 3};
  std::vector<float> ys{1, 2};
  // The size check comes before any write, so both arrays are left untouched after the throw.
  EXPECT_THROW(shift.transformPoints(xs, ys), IndexOutOfRangeException);
  EXPECT_EQ(xs, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(ys, (std::vector<float>{1, 2}));
  // A longer y array is fine: only xs.size() points are transformed.
  std::vector<float> longer{1, 2, 3, 4};
  // Only xs.size() points are transformed; the y values show no change because this shift leaves y
  // alone.
  shift.transformPoints(xs, longer);
  EXPECT_EQ(xs, (std::vector<float>{6, 7, 8}));
  EXPECT_EQ(longer, (std::vector<float>{1, 2, 3, 4}));
  // An odd element at the end of an interleaved array has no partner and stays as it is.
  std::vector<float> odd{1, 1, 9};
  // The pair (1, 1) becomes (6, 1), and the trailing 9 has no partner, so it is left as it is.
  shift.transformPoints(odd);
  EXPECT_EQ(odd, (std::vector<float>{6, 1, 9}));
}

}  // namespace
