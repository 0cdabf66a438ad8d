// The local clock: the epoch of the tick count, the local offset, and the test hook.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "kodrin/core/Clock.h"

using namespace Kodrin;

TEST(Clock, TicksCountFromYearOneInLocalTime) {
  using namespace std::chrono;
  const std::int64_t before = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  const std::int64_t ticks = currentLocalTicks();
  const std::int64_t after = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  std::time_t t = static_cast<std::time_t>(before);
  std::tm local{};
  ASSERT_NE(localtime_r(&t, &local), nullptr);
  // 1970-01-01 is 621355968000000000 ticks after 0001-01-01.
  const std::int64_t unixSeconds = (ticks - 621355968000000000LL) / 10000000 - local.tm_gmtoff;
  EXPECT_GE(unixSeconds, before - 1);
  EXPECT_LE(unixSeconds, after + 1);
}

TEST(Clock, TickSourceCanBeReplacedAndRestored) {
  setTickSource([] { return std::int64_t{123}; });
  EXPECT_EQ(currentLocalTicks(), 123);
  setTickSource(nullptr);
  EXPECT_GT(currentLocalTicks(), 630000000000000000LL);  // some time after 1997
}
