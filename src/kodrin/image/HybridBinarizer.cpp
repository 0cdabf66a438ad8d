// Local thresholding per 8 x 8 block for the two-dimensional readers.
#include "kodrin/image/HybridBinarizer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/image/BitPacking.h"

namespace Kodrin {

namespace {

constexpr int BLOCK = HybridBinarizer::BLOCK_SIZE;

constexpr int cap(int value, int min, int max) noexcept {
  return value < min ? min : value > max ? max : value;
}

// One black point per block; blocks of the last row and column are shifted inward so that they
// lie inside the image.
std::vector<int> calculateBlackPoints(const std::uint8_t* luminances, int subWidth, int subHeight, int width,
                                      int height) {
  std::vector<int> blackPoints(static_cast<std::size_t>(subWidth) * static_cast<std::size_t>(subHeight));
  const auto stride = static_cast<std::size_t>(width);
  for (int y = 0; y < subHeight; ++y) {
    const int yoffset = std::min(y << HybridBinarizer::BLOCK_SIZE_POWER, height - BLOCK);
    int* points = blackPoints.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(subWidth);
    const int* pointsAbove = points - subWidth;
    for (int x = 0; x < subWidth; ++x) {
      const int xoffset = std::min(x << HybridBinarizer::BLOCK_SIZE_POWER, width - BLOCK);
      const std::uint8_t* block = luminances + static_cast<std::size_t>(yoffset) * stride + xoffset;
      int sum = 0;
      int min = 0xFF;
      int max = 0;
      for (int yy = 0; yy < BLOCK; ++yy, block += stride) {
        for (int xx = 0; xx < BLOCK; ++xx) {
          const int pixel = block[xx];
          sum += pixel;
          min = std::min(min, pixel);
          max = std::max(max, pixel);
        }
        // Once the block has contrast, min and max no longer matter: just finish the sum.
        if (max - min > HybridBinarizer::MIN_DYNAMIC_RANGE) {
          for (++yy, block += stride; yy < BLOCK; ++yy, block += stride)
            for (int xx = 0; xx < BLOCK; ++xx) sum += block[xx];
          break;
        }
      }

      int average = sum >> (HybridBinarizer::BLOCK_SIZE_POWER * 2);
      if (max - min <= HybridBinarizer::MIN_DYNAMIC_RANGE) {
        // A flat block is taken for background: its black point is half its darkest value, unless
        // it sits in a dark region, where it takes its neighbours' black point so that it is not
        // turned white.
        average = min >> 1;
        if (y > 0 && x > 0) {
          const int neighbour = (pointsAbove[x] + 2 * points[x - 1] + pointsAbove[x - 1]) >> 2;
          if (min < neighbour) average = neighbour;
        }
      }
      points[x] = average;
    }
  }
  return blackPoints;
}

// Thresholds each block at the average black point of the 5 x 5 blocks around it (clamped to the
// grid); a pixel at or below the threshold is black.
void calculateThresholdForBlock(const std::uint8_t* luminances, int subWidth, int subHeight, int width,
                                int height, const std::vector<int>& blackPoints, BitMatrix& matrix) {
  const auto stride = static_cast<std::size_t>(width);
  // Per block row: each pixel column's threshold, then one 0/1 byte per pixel of a row.
  std::vector<std::uint8_t> thresholds(stride);
  std::vector<std::uint8_t> mask(stride);
  std::uint8_t* const m = mask.data();
  const std::uint8_t* const t = thresholds.data();
  BitArray row(width);
  for (int y = 0; y < subHeight; ++y) {
    const int yoffset = std::min(y << HybridBinarizer::BLOCK_SIZE_POWER, height - BLOCK);
    const int top = cap(y, 2, subHeight - 3);
    std::fill(thresholds.begin(), thresholds.end(), std::uint8_t{0});
    for (int x = 0; x < subWidth; ++x) {
      const int left = cap(x, 2, subWidth - 3);
      int sum = 0;
      for (int z = -2; z <= 2; ++z) {
        const int* points = blackPoints.data() + static_cast<std::size_t>(top + z) * subWidth + left;
        sum += points[-2] + points[-1] + points[0] + points[1] + points[2];
      }
      // The last block column overlaps the one before it; a pixel black under either threshold is
      // black, which is being at or below the larger one.
      const auto threshold = static_cast<std::uint8_t>(sum / 25);
      std::uint8_t* block =
          thresholds.data() + std::min(x << HybridBinarizer::BLOCK_SIZE_POWER, width - BLOCK);
      for (int i = 0; i < BLOCK; ++i) block[i] = std::max(block[i], threshold);
    }
    // The last block row may overlap rows already written, so bits are ORed in, never cleared.
    for (int yy = yoffset; yy < yoffset + BLOCK; ++yy) {
      const std::uint8_t* grey = luminances + static_cast<std::size_t>(yy) * stride;
      for (int x = 0; x < width; ++x) m[x] = grey[x] <= t[x] ? 1 : 0;
      matrix.getRow(yy, row);
      BitPacking::orMask(m, width, row.Array().data());
      matrix.setRow(yy, row);
    }
  }
}

}  // namespace

HybridBinarizer::HybridBinarizer(std::shared_ptr<Kodrin::LuminanceSource> luminanceSource)
    : GlobalHistogramBinarizer(std::move(luminanceSource)) {}

std::shared_ptr<const BitMatrix> HybridBinarizer::BlackMatrix() {
  if (!matrix) binarizeEntireImage();
  return matrix;
}

std::shared_ptr<Binarizer> HybridBinarizer::createBinarizer(
    std::shared_ptr<Kodrin::LuminanceSource> luminanceSource) const {
  return std::make_shared<HybridBinarizer>(std::move(luminanceSource));
}

void HybridBinarizer::binarizeEntireImage() {
  const auto& luminanceSource = LuminanceSource();
  const int width = luminanceSource->Width();
  const int height = luminanceSource->Height();
  if (width < MINIMUM_DIMENSION || height < MINIMUM_DIMENSION) {
    // Too small for a 5 x 5 neighbourhood of blocks: one global black point instead.
    matrix = GlobalHistogramBinarizer::BlackMatrix();
    return;
  }
  const auto grey = luminanceSource->Matrix();
  if (grey.size() / static_cast<std::size_t>(width) < static_cast<std::size_t>(height))
    throw IndexOutOfRangeException();
  const int subWidth = (width >> BLOCK_SIZE_POWER) + ((width & BLOCK_SIZE_MASK) != 0 ? 1 : 0);
  const int subHeight = (height >> BLOCK_SIZE_POWER) + ((height & BLOCK_SIZE_MASK) != 0 ? 1 : 0);
  const auto blackPoints = calculateBlackPoints(grey.data(), subWidth, subHeight, width, height);
  auto newMatrix = std::make_shared<BitMatrix>(width, height);
  calculateThresholdForBlock(grey.data(), subWidth, subHeight, width, height, blackPoints, *newMatrix);
  matrix = std::move(newMatrix);
}

}  // namespace Kodrin
