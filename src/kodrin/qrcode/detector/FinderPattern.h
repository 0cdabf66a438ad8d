// A candidate finder pattern centre: position, estimated module size and how many scans saw it.
#pragma once

#include "kodrin/core/ResultPoint.h"
#include "kodrin/qrcode/detector/PatternCloseness.h"

namespace Kodrin::QrCode::Internal {

class FinderPattern {
 public:
  FinderPattern(float posX, float posY, float estimatedModuleSize, int count = 1)
      : x_(posX), y_(posY), estimatedModuleSize_(estimatedModuleSize), count_(count) {}

  float X() const noexcept { return x_; }
  float Y() const noexcept { return y_; }
  float EstimatedModuleSize() const noexcept { return estimatedModuleSize_; }
  int Count() const noexcept { return count_; }
  ResultPoint toResultPoint() const noexcept { return {x_, y_}; }
  operator ResultPoint() const noexcept { return toResultPoint(); }

  // Whether a centre at row i, column j with the given module size is this pattern seen again.
  bool aboutEquals(float moduleSize, float i, float j) const noexcept {
    return aboutEqualsPattern(x_, y_, estimatedModuleSize_, moduleSize, i, j);
  }

  // The weighted average of this pattern's `Count` sightings with one more at (j, i).
  FinderPattern combineEstimate(float i, float j, float newModuleSize) const noexcept {
    int combinedCount = count_ + 1;
    float combinedX = (count_ * x_ + j) / combinedCount;
    float combinedY = (count_ * y_ + i) / combinedCount;
    float combinedModuleSize = (count_ * estimatedModuleSize_ + newModuleSize) / combinedCount;
    return {combinedX, combinedY, combinedModuleSize, combinedCount};
  }

  bool operator==(const FinderPattern&) const = default;

 private:
  float x_;
  float y_;
  float estimatedModuleSize_;
  int count_;
};

}  // namespace Kodrin::QrCode::Internal
