// What a 2D detector hands to its decoder: the sampled module grid and the points it found.
#pragma once

#include <memory>
#include <vector>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/ResultPoint.h"

namespace Kodrin::Common {

class DetectorResult {
 public:
  // `points` in the order the detector defines; symbology detectors may add fields in subclasses.
  DetectorResult(std::shared_ptr<BitMatrix> bits, std::vector<ResultPoint> points)
      : bits_(std::move(bits)), points_(std::move(points)) {}
  virtual ~DetectorResult() = default;

  const std::shared_ptr<BitMatrix>& Bits() const noexcept { return bits_; }
  const std::vector<ResultPoint>& Points() const noexcept { return points_; }

 private:
  std::shared_ptr<BitMatrix> bits_;
  std::vector<ResultPoint> points_;
};

}  // namespace Kodrin::Common
