// Grey-image helpers for the extra reading passes that run after a reader's own method found
// nothing: halving and doubling an image, and a threshold against the mean of a large square
// window, which keeps blurred or low-contrast modules that the block binarizer loses.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/image/LuminanceSource.h"

namespace Kodrin {

// A grey image that owns its pixels, rows top to bottom.
struct GreyPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Each pixel the mean of a 2 x 2 square (a trailing odd row or column is dropped). Images narrower
// or lower than 2 pixels give an empty image.
GreyPixels downscaleByTwo(std::span<const std::uint8_t> pixels, int width, int height);

// Twice the width and height, by bilinear interpolation between pixel centres.
GreyPixels upscaleByTwo(std::span<const std::uint8_t> pixels, int width, int height);

// The image interpolated 4 or 2 times in each direction (the larger factor whose result stays
// within maxPixels) and binarized by the block binarizer: edges between whole pixels land within
// a fraction of a fine pixel, so modules of 1.5 or 2.5 pixels keep their proportions. `factor`
// receives 4, 2, or 1 where even twice is too large (then the result is nullptr).
std::shared_ptr<const BitMatrix> interpolatedBlackMatrix(std::span<const std::uint8_t> pixels, int width,
                                                         int height, std::int64_t maxPixels, int& factor);
std::shared_ptr<const BitMatrix> interpolatedBlackMatrix(const LuminanceSource& source,
                                                         std::int64_t maxPixels, int& factor);

// The grey pixels of the rectangle at (left, top), clipped to the image.
GreyPixels cropGrey(const LuminanceSource& source, int left, int top, int width, int height);

// A pixel is dark when it is darker than the mean of the (2 radius + 1)^2 square around it
// (clipped at the edges) by more than `minContrast`. ArgumentException when the sizes do not
// match the pixels or radius is not in 1 ... 4096.
BitMatrix localMeanThreshold(std::span<const std::uint8_t> pixels, int width, int height, int radius,
                             int minContrast);

}  // namespace Kodrin
