// A candidate alignment pattern centre: position and estimated module size.
#pragma once

#include "kodrin/core/ResultPoint.h"
#include "kodrin/qrcode/detector/PatternCloseness.h"

namespace Kodrin::QrCode::Internal {

class AlignmentPattern {
 public:
  AlignmentPattern(float posX, float posY, float estimatedModuleSize)
      : x_(posX), y_(posY), estimatedModuleSize_(estimatedModuleSize) {}

  float X() const noexcept { return x_; }
  float Y() const noexcept { return y_; }
  float EstimatedModuleSize() const noexcept { return estimatedModuleSize_; }
  ResultPoint toResultPoint() const noexcept { return {x_, y_}; }
  operator ResultPoint() const noexcept { return toResultPoint(); }

  // The same closeness test as for finder patterns.
  bool aboutEquals(float moduleSize, float i, float j) const noexcept {
    return aboutEqualsPattern(x_, y_, estimatedModuleSize_, moduleSize, i, j);
  }

  // The plain average of this pattern and a sighting at (j, i).
  AlignmentPattern combineEstimate(float i, float j, float newModuleSize) const noexcept {
    return {(x_ + j) / 2.0f, (y_ + i) / 2.0f, (estimatedModuleSize_ + newModuleSize) / 2.0f};
  }

  bool operator==(const AlignmentPattern&) const = default;

 private:
  float x_;
  float y_;
  float estimatedModuleSize_;
};

}  // namespace Kodrin::QrCode::Internal
