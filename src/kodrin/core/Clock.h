// The current local time as 100-nanosecond ticks since 0001-01-01, replaceable in tests.
#pragma once

#include <cstdint>
#include <functional>

namespace Kodrin {

std::int64_t currentLocalTicks();
// Replaces the clock behind currentLocalTicks (nullptr restores the system clock). For tests.
void setTickSource(std::function<std::int64_t()> source);

}  // namespace Kodrin
