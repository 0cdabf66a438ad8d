// The grid sampler used unless a caller installs another: one image bit per module centre.
#pragma once

#include "kodrin/common/GridSampler.h"

namespace Kodrin::Common {

class DefaultGridSampler final : public GridSampler {
 public:
  std::optional<BitMatrix> sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY, float p1ToX,
                                      float p1ToY, float p2ToX, float p2ToY, float p3ToX, float p3ToY,
                                      float p4ToX, float p4ToY, float p1FromX, float p1FromY, float p2FromX,
                                      float p2FromY, float p3FromX, float p3FromY, float p4FromX,
                                      float p4FromY) const override;
  std::optional<BitMatrix> sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY,
                                      const PerspectiveTransform& transform) const override;
};

}  // namespace Kodrin::Common
