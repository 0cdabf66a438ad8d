// The two end points every linear reader returns with a result, and their report to the
// caller's point callback.
#pragma once

#include "kodrin/core/Result.h"
#include "kodrin/reader/Reader.h"

namespace Kodrin::OneD {

// The points (left, y) and (right, y), reported in that order to the NEED_RESULT_POINT_CALLBACK
// callback when the hints hold a non-empty one.
inline ResultPoints rowResultPoints(float left, float right, int rowNumber, const DecodeHintsPtr& hints) {
  const auto y = static_cast<float>(rowNumber);
  ResultPoints points{ResultPoint(left, y), ResultPoint(right, y)};
  if (hints) {
    if (const auto* callback = hints->get<ResultPointCallback>(DecodeHintType::NEED_RESULT_POINT_CALLBACK);
        callback && *callback) {
      (*callback)(points[0]);
      (*callback)(points[1]);
    }
  }
  return points;
}

}  // namespace Kodrin::OneD
