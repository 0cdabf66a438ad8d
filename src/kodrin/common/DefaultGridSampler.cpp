// Samples module centres (i + 0.5, j + 0.5) row by row through a perspective transform.
#include "kodrin/common/DefaultGridSampler.h"

#include <cstdint>
#include <vector>

#include "kodrin/core/BitArray.h"
#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::Common {

// Builds the transform that carries the first quadrilateral (the To points, in grid coordinates)
// onto the second (the From points, in image coordinates), then samples through it like any other
// transform.
std::optional<BitMatrix> DefaultGridSampler::sampleGrid(const BitMatrix& image, int dimensionX,
                                                        int dimensionY, float p1ToX, float p1ToY, float p2ToX,
                                                        float p2ToY, float p3ToX, float p3ToY, float p4ToX,
                                                        float p4ToY, float p1FromX, float p1FromY,
                                                        float p2FromX, float p2FromY, float p3FromX,
                                                        float p3FromY, float p4FromX, float p4FromY) const {
  PerspectiveTransform transform = PerspectiveTransform::quadrilateralToQuadrilateral(
      p1ToX, p1ToY, p2ToX, p2ToY, p3ToX, p3ToY, p4ToX, p4ToY, p1FromX, p1FromY, p2FromX, p2FromY, p3FromX,
      p3FromY, p4FromX, p4FromY);
  return sampleGrid(image, dimensionX, dimensionY, transform);
}

namespace {

// Whether a grid of this size can be sampled at all: positive, and within the library's element cap
// (for the grid and for its row of coordinate pairs).
bool samplable(int dimensionX, int dimensionY) {
  // Zero or negative dimensions are rejected here as nullopt, before checkedSize sees them.
  if (dimensionX <= 0 || dimensionY <= 0) return false;
  // checkedSize signals an over-cap size with ArgumentException. It is caught so that an oversized
  // grid fails with nullopt like any other unsamplable one. The second check covers the scratch
  // vector of 2 * dimensionX floats.
  try {
    checkedSize(dimensionX, dimensionY, 1, "grid");
    checkedSize(dimensionX, 2, 1, "grid row");
  } catch (const ArgumentException&) {
    return false;
  }
  return true;
}

}  // namespace

bool DefaultGridSampler::sampleRow(const BitMatrix& image, const PerspectiveTransform& transform, int y,
                                   std::vector<float>& points, BitArray& row) {
  // The row's bit count sets how many module centres are sampled, so `row` must hold dimensionX
  // bits and `points` 2 * dimensionX floats.
  const int dimensionX = row.Size();
  const int width = image.Width();
  const int height = image.Height();
  const int rowSize = image.RowSize();
  const std::vector<std::uint32_t>& imageBits = image.Bits();
  std::vector<std::uint32_t>& rowWords = row.Array();

  // Each module is sampled at its centre: for y = 3 every pair is (x + 0.5, 3.5), and
  // transformPoints rewrites the pairs in place into image coordinates.
  const float iValue = static_cast<float>(y) + 0.5f;
  for (int x = 0; x < dimensionX; ++x) {
    points[2 * static_cast<std::size_t>(x)] = static_cast<float>(x) + 0.5f;
    points[2 * static_cast<std::size_t>(x) + 1] = iValue;
  }
  transform.transformPoints(points);
  // Pulls end points that rounding pushed just outside the image back in; fails the row for
  // end points further out.
  if (!checkAndNudgePoints(image, points)) return false;

  row.clear();
  std::uint32_t word = 0;
  for (int x = 0; x < dimensionX; ++x) {
    const int ix = saturatingToInt(points[2 * static_cast<std::size_t>(x)]);
    const int iy = saturatingToInt(points[2 * static_cast<std::size_t>(x) + 1]);
    // NaN and infinities saturate to values that fail here as well.
    if (ix < 0 || ix >= width || iy < 0 || iy >= height) return false;
    // Image bits are packed 32 per word, least significant bit first, with rowSize words per image
    // row. Pixel (40, 2) is bit 8 of word 2 * rowSize + 1.
    const std::uint32_t pixel = (imageBits[static_cast<std::size_t>(iy) * static_cast<std::size_t>(rowSize) +
                                           static_cast<std::size_t>(ix >> 5)] >>
                                 (ix & 31)) &
                                1u;
    // Output bits gather in `word` in the same order, and the word is stored when bit 31 is filled
    // or the row ends. A 40-module row writes word 0 after x = 31 and word 1 after x = 39.
    word |= pixel << (x & 31);
    if ((x & 31) == 31 || x == dimensionX - 1) {
      rowWords[static_cast<std::size_t>(x >> 5)] = word;
      word = 0;
    }
  }
  return true;
}

std::optional<BitMatrix> DefaultGridSampler::sampleGrid(const BitMatrix& image, int dimensionX,
                                                        int dimensionY,
                                                        const PerspectiveTransform& transform) const {
  // Fails before allocating, so an unusable size never builds a matrix.
  if (!samplable(dimensionX, dimensionY)) return std::nullopt;
  BitMatrix bits(dimensionX, dimensionY);
  BitArray row(dimensionX);
  // One scratch buffer and one row are reused for every grid row.
  std::vector<float> points(2 * static_cast<std::size_t>(dimensionX));
  for (int y = 0; y < dimensionY; ++y) {
    // A single row leaving the image fails the whole grid, and the rows already sampled are
    // discarded.
    if (!sampleRow(image, transform, y, points, row)) return std::nullopt;
    bits.setRow(y, row);
  }
  return bits;
}

std::optional<BitMatrix> DefaultGridSampler::sampleGridRows(const BitMatrix& image, int dimensionX,
                                                            int dimensionY,
                                                            const PerspectiveTransform& transform,
                                                            std::span<const int> rows) const {
  if (!samplable(dimensionX, dimensionY)) return std::nullopt;
  // Every index is validated before any sampling, and an out-of-range one throws instead of
  // returning nullopt. A duplicate index is simply sampled again.
  for (int y : rows)
    if (y < 0 || y >= dimensionY) throw ArgumentException("A grid row is outside the grid.", "rows");
  // Rows not listed in `rows` are never written.
  BitMatrix bits(dimensionX, dimensionY);
  BitArray row(dimensionX);
  std::vector<float> points(2 * static_cast<std::size_t>(dimensionX));
  for (int y : rows) {
    if (!sampleRow(image, transform, y, points, row)) return std::nullopt;
    bits.setRow(y, row);
  }
  return bits;
}

}  // namespace Kodrin::Common
