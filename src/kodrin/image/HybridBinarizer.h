// The default binarizer of the reader: thresholds each 8 x 8 block against the average of a
// 5 x 5 neighbourhood of block black points, which copes with shadows and gradients. Rows use
// the global method of the base; images under 40 pixels in either direction use it for the
// matrix too.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "kodrin/image/GlobalHistogramBinarizer.h"

namespace Kodrin {

class HybridBinarizer : public GlobalHistogramBinarizer {
 public:
  static constexpr int BLOCK_SIZE_POWER = 3;
  static constexpr int BLOCK_SIZE = 1 << BLOCK_SIZE_POWER;
  static constexpr int BLOCK_SIZE_MASK = BLOCK_SIZE - 1;
  static constexpr int MINIMUM_DIMENSION = BLOCK_SIZE * 5;
  static constexpr int MIN_DYNAMIC_RANGE = 24;

  explicit HybridBinarizer(std::shared_ptr<Kodrin::LuminanceSource> source);

  // Computed on the first call and cached; nullptr only when the small-image fallback found no
  // black point (a later call then tries again).
  std::shared_ptr<const BitMatrix> BlackMatrix() override;
  std::shared_ptr<Binarizer> createBinarizer(std::shared_ptr<Kodrin::LuminanceSource> source) const override;

 private:
  void binarizeEntireImage();

  std::shared_ptr<const BitMatrix> matrix;
};

}  // namespace Kodrin
