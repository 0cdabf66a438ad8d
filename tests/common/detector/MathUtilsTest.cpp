// Rounding and distances, including the saturation of values no coordinate can hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "kodrin/common/detector/MathUtils.h"

using Kodrin::Common::Detector::MathUtils;

namespace {

TEST(MathUtils, RoundAddsAHalfInSinglePrecisionAndTruncates) {
  constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float Inf = std::numeric_limits<float>::infinity();
  constexpr int MIN = std::numeric_limits<std::int32_t>::min();
  constexpr int MAX = std::numeric_limits<std::int32_t>::max();
  const struct {
    float d;
    int expected;
  } cases[] = {
      {2.5f, 3},
      {0.49f, 0},
      {0.0f, 0},
      {0.5f, 1},
      {1.4999f, 1},
      {1.5f, 2},
      {99.5f, 100},
      {16777215.0f, 16777216},
      // The half is added in float: 0.49999997f + 0.5f rounds to exactly 1.
      {0.49999997f, 1},
      // Negative values (callers do not pass them) truncate toward zero.
      {-0.3f, 0},
      {-0.7f, 0},
      {-1.7f, -1},
      // Beyond the int range and NaN saturate to values every bounds check rejects.
      {3.0e9f, MAX},
      {-3.0e9f, MIN},
      {Inf, MAX},
      {-Inf, MIN},
      {NaN, MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(MathUtils::round(c.d), c.expected) << c.d;
}

TEST(MathUtils, Distances) {
  EXPECT_EQ(MathUtils::distance(0.0f, 0.0f, 3.0f, 4.0f), 5.0f);
  EXPECT_EQ(MathUtils::distance(1.5f, -2.0f, 1.5f, -2.0f), 0.0f);
  EXPECT_FLOAT_EQ(MathUtils::distance(0.5f, 0.5f, 1.5f, 1.5f), 1.41421356f);
  EXPECT_EQ(MathUtils::distance(0, 0, 3, 4), 5.0f);
  EXPECT_EQ(MathUtils::distance(-3, 10, 3, 2), 10.0f);
  // Far-apart integer points: the squares would overflow 32 bits, the distance is still right.
  constexpr int MIN = std::numeric_limits<int>::min();
  constexpr int MAX = std::numeric_limits<int>::max();
  EXPECT_EQ(MathUtils::distance(MIN, 0, MAX, 0), 4294967295.0f);
  EXPECT_FLOAT_EQ(MathUtils::distance(0, 0, 65536, 65536), 92681.9f);
}

}  // namespace
