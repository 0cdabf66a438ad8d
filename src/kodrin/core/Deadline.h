// The cancellation point of long decodes: a time after which the readers stop.
#pragma once

#include <chrono>

#include "kodrin/core/HintMap.h"

namespace Kodrin {

// True once the hints hold a DEADLINE that has passed. Loops that can run long (reading passes,
// rows, candidate patterns) call it and end early, returning what they have found so far. Cheap
// enough for every row: one map look-up and one clock read, and nothing without a deadline.
inline bool deadlineReached(const DecodeHints* hints) {
  if (hints == nullptr) return false;
  const auto* deadline = hints->get<std::chrono::steady_clock::time_point>(DecodeHintType::DEADLINE);
  return deadline != nullptr && std::chrono::steady_clock::now() >= *deadline;
}

}  // namespace Kodrin
