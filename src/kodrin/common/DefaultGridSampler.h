// The grid sampler used unless a caller installs another: one image bit per module centre.
#pragma once

#include <span>
#include <vector>

#include "kodrin/common/GridSampler.h"
#include "kodrin/core/BitArray.h"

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

  // Only the rows `rows` (each in 0 ... dimensionY - 1) of the grid sampleGrid gives, every other
  // row left light: nullopt when one of them fails, in which case sampleGrid fails too. A reader
  // checks the few rows of a symbol's format and version words this way before it pays for all.
  std::optional<BitMatrix> sampleGridRows(const BitMatrix& image, int dimensionX, int dimensionY,
                                          const PerspectiveTransform& transform,
                                          std::span<const int> rows) const;

 private:
  // Samples row y of the grid into `row` (dimensionX bits), `points` being scratch of 2 dimensionX
  // floats; false when a module centre of the row lies outside the image.
  static bool sampleRow(const BitMatrix& image, const PerspectiveTransform& transform, int y,
                        std::vector<float>& points, BitArray& row);
};

}  // namespace Kodrin::Common
