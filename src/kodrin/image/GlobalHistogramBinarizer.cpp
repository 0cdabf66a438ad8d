// One black point per row (or per image) from a histogram of grey values.
#include "kodrin/image/GlobalHistogramBinarizer.h"

#include <cstdint>
#include <utility>

#include "kodrin/core/Errors.h"
#include "kodrin/image/BitPacking.h"

namespace Kodrin {

GlobalHistogramBinarizer::GlobalHistogramBinarizer(std::shared_ptr<Kodrin::LuminanceSource> source)
    : Binarizer(std::move(source)) {}

void GlobalHistogramBinarizer::initArrays(int luminanceSize) {
  if (luminances.size() < static_cast<std::size_t>(luminanceSize))
    luminances.resize(static_cast<std::size_t>(luminanceSize));
  buckets.fill(0);
}

BitArray* GlobalHistogramBinarizer::getBlackRow(int y, BitArray& row) {
  const auto& source = LuminanceSource();
  const int width = source->Width();
  if (row.Size() < width || width < 1) {
    row = BitArray(width);
  } else {
    row.clear();
  }

  initArrays(width);
  const std::uint8_t* grey = source->getRow(y, luminances).data();
  for (int x = 0; x < width; ++x) buckets[grey[x] >> LUMINANCE_SHIFT]++;
  const auto blackPoint = estimateBlackPoint(buckets);
  if (!blackPoint) return nullptr;
  if (width < 3) return &row;  // no pixel has two neighbours to sharpen against

  // A -1 4 -1 sharpening filter, halved; the first and last pixels are never black.
  std::uint32_t* words = row.Array().data();
  std::uint32_t word = 0;
  int left = grey[0];
  int center = grey[1];
  for (int x = 1; x < width - 1; ++x) {
    const int right = grey[x + 1];
    const int value = ((center * 4) - left - right) >> 1;
    word |= static_cast<std::uint32_t>(value < *blackPoint) << (x & 31);
    if ((x & 31) == 31) {
      words[x >> 5] = word;
      word = 0;
    }
    left = center;
    center = right;
  }
  words[(width - 2) >> 5] |= word;
  return &row;
}

std::shared_ptr<const BitMatrix> GlobalHistogramBinarizer::BlackMatrix() {
  const auto& source = LuminanceSource();
  const int width = source->Width();
  const int height = source->Height();

  // The histogram samples four rows, and only their middle three fifths.
  initArrays(width);
  for (int y = 1; y < 5; ++y) {
    const int rowNumber = static_cast<int>(std::int64_t{height} * y / 5);
    const std::uint8_t* grey = source->getRow(rowNumber, luminances).data();
    const int right = static_cast<int>(std::int64_t{width} * 4 / 5);
    for (int x = width / 5; x < right; ++x) buckets[grey[x] >> LUMINANCE_SHIFT]++;
  }
  const auto blackPoint = estimateBlackPoint(buckets);
  if (!blackPoint) return nullptr;

  auto matrix = std::make_shared<BitMatrix>(width, height);
  const auto grey = source->Matrix();
  if (grey.size() / static_cast<std::size_t>(width) < static_cast<std::size_t>(height))
    throw IndexOutOfRangeException();
  BitArray rowBits(width);
  for (int y = 0; y < height; ++y) {
    BitPacking::packRowBelow(grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width,
                             *blackPoint, rowBits.Array().data());
    matrix->setRow(y, rowBits);
  }
  return matrix;
}

std::shared_ptr<Binarizer> GlobalHistogramBinarizer::createBinarizer(
    std::shared_ptr<Kodrin::LuminanceSource> source) const {
  return std::make_shared<GlobalHistogramBinarizer>(std::move(source));
}

std::optional<int> GlobalHistogramBinarizer::estimateBlackPoint(const Buckets& buckets) noexcept {
  // The tallest bucket is the first peak.
  int maxBucketCount = 0;
  int firstPeak = 0;
  for (int x = 0; x < LUMINANCE_BUCKETS; ++x) {
    if (buckets[x] > maxBucketCount) {
      firstPeak = x;
      maxBucketCount = buckets[x];
    }
  }

  // The second peak is both tall and far from the first. Scores are 64-bit: a bucket may count
  // up to the whole row, and the squared distance multiplies it by up to 961.
  int secondPeak = 0;
  std::int64_t secondPeakScore = 0;
  for (int x = 0; x < LUMINANCE_BUCKETS; ++x) {
    const std::int64_t distanceToBiggest = x - firstPeak;
    const std::int64_t score = buckets[x] * distanceToBiggest * distanceToBiggest;
    if (score > secondPeakScore) {
      secondPeak = x;
      secondPeakScore = score;
    }
  }
  if (firstPeak > secondPeak) std::swap(firstPeak, secondPeak);

  // Peaks this close mean too little dynamic range to tell black from white.
  if (secondPeak - firstPeak <= LUMINANCE_BUCKETS >> 4) return std::nullopt;

  // The valley: low, and nearer the white peak, which favours dark pixels becoming black.
  int bestValley = secondPeak - 1;
  std::int64_t bestValleyScore = -1;
  for (int x = secondPeak - 1; x > firstPeak; --x) {
    const std::int64_t fromFirst = x - firstPeak;
    const std::int64_t score =
        fromFirst * fromFirst * (secondPeak - x) * (std::int64_t{maxBucketCount} - buckets[x]);
    if (score > bestValleyScore) {
      bestValley = x;
      bestValleyScore = score;
    }
  }
  return bestValley << LUMINANCE_SHIFT;
}

}  // namespace Kodrin
