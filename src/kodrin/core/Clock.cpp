// The local clock in 100-nanosecond ticks since 0001-01-01, with a replaceable source for tests.
#include "kodrin/core/Clock.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace Kodrin {

namespace {

// Ticks from 0001-01-01 to 1970-01-01 (719162 days of 864000000000 ticks).
constexpr std::int64_t UNIX_EPOCH_TICKS = 621355968000000000LL;

// Set only by tests, before any concurrent use; read-only otherwise.
std::function<std::int64_t()>& tickSource() {
  static std::function<std::int64_t()> source;
  return source;
}

std::int64_t systemLocalTicks() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::int64_t ticks =
      duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(now.time_since_epoch()).count();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  std::int64_t offsetSeconds = 0;
  if (localtime_r(&t, &local) != nullptr) offsetSeconds = local.tm_gmtoff;
  return UNIX_EPOCH_TICKS + ticks + offsetSeconds * 10000000LL;
}

}  // namespace

std::int64_t currentLocalTicks() {
  const auto& source = tickSource();
  return source ? source() : systemLocalTicks();
}

void setTickSource(std::function<std::int64_t()> source) {
  tickSource() = std::move(source);
}

}  // namespace Kodrin
