// Hint lookups that every symbology writer shares.
#pragma once

#include <string>

#include "kodrin/core/Errors.h"
#include "kodrin/core/HintMap.h"

namespace Kodrin {

// A negative quiet zone would shrink the output below the symbol and misplace it.
inline void checkMargin(int margin) {
  if (margin < 0)
    throw ArgumentException("Negative margin is not allowed. Input: " + std::to_string(margin), "MARGIN");
}

// The quiet zone in modules: the MARGIN hint when present, else the writer's default; checked.
inline int marginFromHints(const EncodeHints* hints, int defaultMargin) {
  int margin = defaultMargin;
  if (hints)
    if (const int* requested = hints->get<int>(EncodeHintType::MARGIN)) margin = *requested;
  checkMargin(margin);
  return margin;
}

}  // namespace Kodrin
