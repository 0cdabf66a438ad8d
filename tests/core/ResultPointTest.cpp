// ResultPoint: float equality versus bit-pattern hashing, text, geometry and the ordering of
// finder-pattern triples.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/core/ResultPoint.h"

using namespace Kodrin;

// Equality compares the coordinates as floats, while the hash uses their bit patterns.
TEST(ResultPoint, EqualsAndHash) {
  EXPECT_EQ(ResultPoint(1, 2), ResultPoint(1, 2));
  EXPECT_EQ(ResultPoint(1, 2).GetHashCode(), ResultPoint(1, 2).GetHashCode());
  EXPECT_FALSE(ResultPoint(1, 2) == ResultPoint(2, 1));
  EXPECT_NE(ResultPoint(1, 2).GetHashCode(), ResultPoint(2, 1).GetHashCode());
  // 0 and -0 compare equal as floats but have different bit patterns.
  EXPECT_EQ(ResultPoint(0, 0), ResultPoint(-0.0f, 0));
  EXPECT_NE(ResultPoint(0, 0).GetHashCode(), ResultPoint(-0.0f, 0).GetHashCode());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN never compares equal, so a point with a NaN coordinate is not equal even to an identical
  // point.
  EXPECT_FALSE(ResultPoint(nan, 0) == ResultPoint(nan, 0));
  EXPECT_EQ(ResultPoint(), ResultPoint(0, 0));
}

// For each byte position i, from least to most significant, the hash does h = h*256 + 31*xByte_i +
// yByte_i.
TEST(ResultPoint, HashMixesTheBytesLeastSignificantFirst) {
  struct Case {
    float x, y;
    std::int32_t expected;
  };
  // 1.0f = 0x3F800000, 2.0f = 0x40000000, -0.0f = 0x80000000.
  const Case cases[] = {
      {0.0f, 0.0f, 0},
      // bytes x: 00 00 80 3F, y: 00 00 00 40 -> ((31*0x80 + 0)*256 + 31*0x3F + 0x40)
      {1.0f, 2.0f, static_cast<std::int32_t>((31u * 0x80u) * 256u + 31u * 0x3Fu + 0x40u)},
      {-0.0f, 0.0f, static_cast<std::int32_t>(31u * 0x80u)},
  };
  for (const Case& c : cases) EXPECT_EQ(ResultPoint(c.x, c.y).GetHashCode(), c.expected) << c.x << "," << c.y;
  // All bytes 0xFF exercises the wrap-around: computed independently in 64 bits.
  const float allOnes = std::bit_cast<float>(0xFFFFFFFFu);
  std::uint64_t h = 0;
  // With x and y both all ones, each step adds 31*0xFF + 0xFF = 32*0xFF, and the mask keeps 32
  // bits.
  for (int i = 0; i < 4; i++) h = (h * 256 + 32 * 0xFF) & 0xFFFFFFFFu;
  EXPECT_EQ(ResultPoint(allOnes, allOnes).GetHashCode(),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(h)));
}

// Floats are printed in their shortest form, so 0.1f prints as 0.1, and -0 keeps its sign.
TEST(ResultPoint, ToStringIsShortestAndLocaleFree) {
  EXPECT_EQ(ResultPoint(1, 2).ToString(), "(1, 2)");
  EXPECT_EQ(ResultPoint(1.5f, -0.25f).ToString(), "(1.5, -0.25)");
  EXPECT_EQ(ResultPoint(0.1f, 3.3f).ToString(), "(0.1, 3.3)");
  EXPECT_EQ(ResultPoint(-0.0f, 0).ToString(), "(-0, 0)");
}

// crossProductZ(A, B, C) is the turn at B, so swapping A and C flips the sign, as in 1 and -1
// here.
TEST(ResultPoint, DistanceAndCrossProduct) {
  EXPECT_FLOAT_EQ(ResultPoint::distance(ResultPoint(0, 0), ResultPoint(3, 4)), 5.0f);
  EXPECT_FLOAT_EQ(ResultPoint::distance(ResultPoint(-1, -1), ResultPoint(-1, -1)), 0.0f);
  // (C.x - B.x)(A.y - B.y) - (C.y - B.y)(A.x - B.x)
  EXPECT_FLOAT_EQ(ResultPoint::crossProductZ(ResultPoint(0, 1), ResultPoint(0, 0), ResultPoint(1, 0)), 1.0f);
  EXPECT_FLOAT_EQ(ResultPoint::crossProductZ(ResultPoint(1, 0), ResultPoint(0, 0), ResultPoint(0, 1)), -1.0f);
  EXPECT_FLOAT_EQ(ResultPoint::crossProductZ(ResultPoint(2, 7), ResultPoint(5, 3), ResultPoint(-4, 1)),
                  (-4.0f - 5.0f) * (7.0f - 3.0f) - (1.0f - 3.0f) * (2.0f - 5.0f));
}

// The middle point must be the one opposite the longest side, here the right-angle corner. The
// arms are then ordered so the turn is non-negative: below, corner, right gives (110-10)(110-10) -
// (10-10)(10-10) = 10000.
TEST(ResultPoint, OrderBestPatternsPutsTheCornerInTheMiddle) {
  const ResultPoint corner(10, 10), right(110, 10), below(10, 110);
  const std::array<std::array<ResultPoint, 3>, 6> permutations = {{{corner, right, below},
                                                                   {corner, below, right},
                                                                   {right, corner, below},
                                                                   {right, below, corner},
                                                                   {below, corner, right},
                                                                   {below, right, corner}}};
  for (auto p : permutations) {
    ResultPoint::orderBestPatterns(p);
    EXPECT_EQ(p[1], corner);
    // The cross product of the ordered triple is never negative.
    EXPECT_GE(ResultPoint::crossProductZ(p[0], p[1], p[2]), 0.0f);
    // Which arm comes first is fixed by the orientation, not by the input order.
    EXPECT_EQ(p[0], below);
    EXPECT_EQ(p[2], right);
  }
}

// 500 random triples are checked for the same points, the middle point opposite the longest side,
// and a non-negative turn.
TEST(ResultPoint, OrderBestPatternsOnRandomTriples) {
  std::mt19937 rng(2);
  std::uniform_real_distribution<float> coord(-500, 500);
  for (int i = 0; i < 500; i++) {
    std::array<ResultPoint, 3> p = {ResultPoint(coord(rng), coord(rng)), ResultPoint(coord(rng), coord(rng)),
                                    ResultPoint(coord(rng), coord(rng))};
    const auto before = p;
    ResultPoint::orderBestPatterns(p);
    // Same three points; the middle one is opposite the longest side; the turn is non-negative.
    EXPECT_TRUE(std::is_permutation(p.begin(), p.end(), before.begin()));
    // Since p[1] is opposite the longest side, that side is p[0] to p[2].
    const float longest = ResultPoint::distance(p[0], p[2]);
    EXPECT_GE(longest, ResultPoint::distance(p[0], p[1]));
    EXPECT_GE(longest, ResultPoint::distance(p[1], p[2]));
    EXPECT_GE(ResultPoint::crossProductZ(p[0], p[1], p[2]), 0.0f);
  }
}

// Fewer than three points throws IndexOutOfRangeException.
TEST(ResultPoint, OrderBestPatternsNeedsThreePoints) {
  std::vector<ResultPoint> two = {ResultPoint(0, 0), ResultPoint(1, 1)};
  EXPECT_THROW(ResultPoint::orderBestPatterns(two), IndexOutOfRangeException);
  EXPECT_THROW(ResultPoint::orderBestPatterns({}), IndexOutOfRangeException);
  // A fourth point is left where it was.
  std::vector<ResultPoint> four = {ResultPoint(110, 10), ResultPoint(10, 10), ResultPoint(10, 110),
                                   ResultPoint(7, 7)};
  // Only the first three points are reordered, so the fourth stays at index 3.
  ResultPoint::orderBestPatterns(four);
  EXPECT_EQ(four[1], ResultPoint(10, 10));
  EXPECT_EQ(four[3], ResultPoint(7, 7));
}
