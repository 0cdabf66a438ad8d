// One black point per row (or per image) from a histogram of grey values.
#include "kodrin/image/GlobalHistogramBinarizer.h"

#include <cstdint>
#include <utility>

#include "kodrin/core/Errors.h"
#include "kodrin/image/BitPacking.h"

namespace Kodrin {

GlobalHistogramBinarizer::GlobalHistogramBinarizer(std::shared_ptr<Kodrin::LuminanceSource> luminanceSource)
    : Binarizer(std::move(luminanceSource)) {}

void GlobalHistogramBinarizer::initArrays(int luminanceSize) {
  if (luminances.size() < static_cast<std::size_t>(luminanceSize))
    luminances.resize(static_cast<std::size_t>(luminanceSize));
  buckets.fill(0);
}

void GlobalHistogramBinarizer::addToHistogram(const std::uint8_t* grey, int from, int to) noexcept {
  // Runs of equal grey hit one bucket again and again; four interleaved counters keep those
  // increments from waiting on each other.
  int counts[4][LUMINANCE_BUCKETS] = {};
  int x = from;
  for (; x + 4 <= to; x += 4) {
    counts[0][grey[x] >> LUMINANCE_SHIFT]++;
    counts[1][grey[x + 1] >> LUMINANCE_SHIFT]++;
    counts[2][grey[x + 2] >> LUMINANCE_SHIFT]++;
    counts[3][grey[x + 3] >> LUMINANCE_SHIFT]++;
  }
  for (; x < to; ++x) counts[0][grey[x] >> LUMINANCE_SHIFT]++;
  for (int b = 0; b < LUMINANCE_BUCKETS; ++b)
    buckets[b] += counts[0][b] + counts[1][b] + counts[2][b] + counts[3][b];
}

BitArray* GlobalHistogramBinarizer::getBlackRow(int y, BitArray& row) {
  const auto& luminanceSource = LuminanceSource();
  const int width = luminanceSource->Width();
  if (row.Size() < width || width < 1) {
    row = BitArray(width);
  } else {
    row.clear();
  }

  initArrays(width);
  const std::uint8_t* grey = luminanceSource->getRow(y, luminances).data();
  addToHistogram(grey, 0, width);
  const auto blackPoint = estimateBlackPoint(buckets);
  if (!blackPoint) return nullptr;
  if (width < 3) return &row;  // no pixel has two neighbours to sharpen against

  // A -1 4 -1 sharpening filter, halved; the first and last pixels are never black.
  if (mask.size() < static_cast<std::size_t>(width)) mask.resize(static_cast<std::size_t>(width));
  const int threshold = *blackPoint;
  std::uint8_t* const m = mask.data();
  m[0] = 0;
  m[width - 1] = 0;
  for (int x = 1; x < width - 1; ++x) {
    const int value = ((grey[x] * 4) - grey[x - 1] - grey[x + 1]) >> 1;
    m[x] = value < threshold ? 1 : 0;
  }
  BitPacking::orMask(m, width, row.Array().data());
  return &row;
}

std::shared_ptr<const BitMatrix> GlobalHistogramBinarizer::BlackMatrix() {
  const auto& luminanceSource = LuminanceSource();
  const int width = luminanceSource->Width();
  const int height = luminanceSource->Height();

  // The histogram samples four rows, and only their middle three fifths.
  initArrays(width);
  for (int y = 1; y < 5; ++y) {
    const int rowNumber = static_cast<int>(std::int64_t{height} * y / 5);
    const std::uint8_t* grey = luminanceSource->getRow(rowNumber, luminances).data();
    addToHistogram(grey, width / 5, static_cast<int>(std::int64_t{width} * 4 / 5));
  }
  const auto blackPoint = estimateBlackPoint(buckets);
  if (!blackPoint) return nullptr;

  auto matrix = std::make_shared<BitMatrix>(width, height);
  const auto grey = luminanceSource->Matrix();
  if (grey.size() / static_cast<std::size_t>(width) < static_cast<std::size_t>(height))
    throw IndexOutOfRangeException();
  if (mask.size() < static_cast<std::size_t>(width)) mask.resize(static_cast<std::size_t>(width));
  const int threshold = *blackPoint;
  std::uint8_t* const m = mask.data();
  BitArray rowBits(width);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* g = grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) m[x] = g[x] < threshold ? 1 : 0;
    rowBits.clear();
    BitPacking::orMask(m, width, rowBits.Array().data());
    matrix->setRow(y, rowBits);
  }
  return matrix;
}

std::shared_ptr<Binarizer> GlobalHistogramBinarizer::createBinarizer(
    std::shared_ptr<Kodrin::LuminanceSource> luminanceSource) const {
  return std::make_shared<GlobalHistogramBinarizer>(std::move(luminanceSource));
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
