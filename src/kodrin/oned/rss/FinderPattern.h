// An RSS finder pattern found on one row: which of the finder shapes it is, where it lies in the
// scanned row, and its two ends in image coordinates.
#pragma once

#include <array>
#include <cstdint>

#include "kodrin/core/ResultPoint.h"

namespace Kodrin::OneD::RSS {

class FinderPattern {
 public:
  FinderPattern(int value, std::array<int, 2> startEnd, int start, int end, int rowNumber) noexcept
      : value_(value),
        startEnd_(startEnd),
        resultPoints_{ResultPoint(static_cast<float>(start), static_cast<float>(rowNumber)),
                      ResultPoint(static_cast<float>(end), static_cast<float>(rowNumber))} {}

  int Value() const noexcept { return value_; }
  // Start and end columns in the row as it was scanned (reversed for the right half of RSS-14).
  const std::array<int, 2>& StartEnd() const noexcept { return startEnd_; }
  const std::array<ResultPoint, 2>& ResultPoints() const noexcept { return resultPoints_; }

  // Two finders are the same when they are the same shape, wherever they were seen.
  bool operator==(const FinderPattern& other) const noexcept { return value_ == other.value_; }
  std::int32_t GetHashCode() const noexcept { return value_; }

 private:
  int value_;
  std::array<int, 2> startEnd_;
  std::array<ResultPoint, 2> resultPoints_;
};

}  // namespace Kodrin::OneD::RSS
