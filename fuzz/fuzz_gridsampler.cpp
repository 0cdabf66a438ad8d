// Arbitrary small images and arbitrary quadrilaterals (NaN, infinite and huge coordinates
// included) through grid sampling and both rectangle detectors. Nothing may crash, throw or read
// outside the image; results must have the promised shape.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "kodrin/common/DefaultGridSampler.h"
#include "kodrin/common/GridSampler.h"
#include "kodrin/common/PerspectiveTransform.h"
#include "kodrin/common/detector/MonochromeRectangleDetector.h"
#include "kodrin/common/detector/WhiteRectangleDetector.h"
#include "kodrin/core/BitMatrix.h"

using namespace Kodrin;
using namespace Kodrin::Common;
using namespace Kodrin::Common::Detector;

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
  std::uint32_t u32() { return u16() | (static_cast<std::uint32_t>(u16()) << 16); }
  bool empty() const { return pos_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void check(bool condition) {
  if (!condition) std::abort();
}

// A coordinate in one of three flavours: raw bits (NaN, infinities, huge values), a fine grid
// around the image, or a point spread over (and just beyond) the image.
float coordinate(Input& in, int mode, int extent) {
  switch (mode) {
    case 0:
      return std::bit_cast<float>(in.u32());
    case 1:
      return static_cast<float>(static_cast<std::int16_t>(in.u16())) / 16.0f;
    default:
      return static_cast<float>(in.byte()) * static_cast<float>(extent + 4) / 255.0f - 2.0f;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const int width = 1 + in.byte() % 96;
  const int height = 1 + in.byte() % 96;
  const std::uint8_t flags = in.byte();
  const int coordinateMode = flags & 3;
  const std::uint8_t dimensionByteX = in.byte(), dimensionByteY = in.byte();
  int dimensionX = static_cast<int>(dimensionByteX % 72) - 2;
  int dimensionY = static_cast<int>(dimensionByteY % 72) - 2;
  if (flags & 4) {
    // Beyond the element cap: refused before anything is allocated.
    dimensionX = 1 << 21;
    dimensionY = 129 + dimensionByteY % 64;
  } else if (flags & 32) {
    dimensionX = 4096;  // a long row, still cheap to sample
  }

  float grid[8], image[8];
  for (int i = 0; i < 8; i++) grid[i] = coordinate(in, coordinateMode, i % 2 ? dimensionY : dimensionX);
  for (int i = 0; i < 8; i++) image[i] = coordinate(in, coordinateMode, i % 2 ? height : width);
  const bool rawInts = flags & 8;
  const int initSize = rawInts ? static_cast<int>(in.u32()) : static_cast<int>(in.byte()) - 8;
  const int startX = rawInts ? static_cast<int>(in.u32()) : static_cast<int>(in.byte() % 100);
  const int startY = rawInts ? static_cast<int>(in.u32()) : static_cast<int>(in.byte() % 100);

  BitMatrix bits(width, height);
  if (flags & 16) {
    // A filled rectangle gives the detectors something to find; the noise below scatters it.
    const int left = in.byte() % width, top = in.byte() % height;
    const int w = 1 + in.byte() % (width - left), h = 1 + in.byte() % (height - top);
    bits.setRegion(left, top, w, h);
  }
  for (int y = 0; y < height && !in.empty(); y++)
    for (int x = 0; x < width && !in.empty(); x += 8) {
      const std::uint8_t b = in.byte();
      for (int k = 0; k < 8 && x + k < width; k++)
        if ((b >> k) & 1) bits.flip(x + k, y);
    }

  std::shared_ptr<GridSampler> sampler = GridSampler::Instance();
  std::optional<BitMatrix> sampled = sampler->sampleGrid(
      bits, dimensionX, dimensionY, grid[0], grid[1], grid[2], grid[3], grid[4], grid[5], grid[6], grid[7],
      image[0], image[1], image[2], image[3], image[4], image[5], image[6], image[7]);
  if (sampled) check(sampled->Width() == dimensionX && sampled->Height() == dimensionY);

  // The image corners as a square-to-quadrilateral map, with the grid dimension as module scale.
  const PerspectiveTransform toImage =
      PerspectiveTransform::squareToQuadrilateral(image[0], image[1], image[2], image[3], image[4], image[5],
                                                  image[6], image[7])
          .times(PerspectiveTransform::quadrilateralToSquare(0, 0, 8, 0, 8, 8, 0, 8));
  sampled = sampler->sampleGrid(bits, dimensionX % 64, dimensionY % 64, toImage);
  if (sampled) check(sampled->Width() == dimensionX % 64 && sampled->Height() == dimensionY % 64);

  // Chosen rows (every third one and the last) are those rows of the whole grid, the others light;
  // where the whole grid samples, so do its rows.
  if (dimensionX % 64 > 0 && dimensionY % 64 > 0) {
    const int dx = dimensionX % 64, dy = dimensionY % 64;
    std::vector<int> rows;
    for (int y = 0; y < dy; y += 3) rows.push_back(y);
    rows.push_back(dy - 1);
    const auto chosen = DefaultGridSampler().sampleGridRows(bits, dx, dy, toImage, rows);
    if (sampled) check(chosen.has_value());
    if (sampled && chosen)
      for (int y = 0; y < dy; y++)
        for (int x = 0; x < dx; x++)
          check(chosen->get(x, y) == ((y % 3 == 0 || y == dy - 1) && sampled->get(x, y)));
  }

  // Both point layouts agree bit for bit.
  float pairs[8], xs[4], ys[4];
  std::memcpy(pairs, grid, sizeof pairs);
  for (int i = 0; i < 4; i++) xs[i] = grid[2 * i], ys[i] = grid[2 * i + 1];
  toImage.transformPoints(pairs);
  toImage.transformPoints(xs, ys);
  for (int i = 0; i < 4; i++) {
    check(std::bit_cast<std::uint32_t>(pairs[2 * i]) == std::bit_cast<std::uint32_t>(xs[i]));
    check(std::bit_cast<std::uint32_t>(pairs[2 * i + 1]) == std::bit_cast<std::uint32_t>(ys[i]));
  }

  const auto inReach = [&](const std::array<ResultPoint, 4>& points) {
    // Found corners are image pixels moved by at most one pixel.
    for (const ResultPoint& p : points)
      check(p.X() >= -1 && p.X() <= static_cast<float>(width) && p.Y() >= -1 &&
            p.Y() <= static_cast<float>(height));
  };
  if (std::optional<WhiteRectangleDetector> detector = WhiteRectangleDetector::Create(bits)) {
    if (auto corners = detector->detect()) inReach(*corners);
  }
  if (std::optional<WhiteRectangleDetector> detector =
          WhiteRectangleDetector::Create(bits, initSize, startX, startY)) {
    if (auto corners = detector->detect()) inReach(*corners);
  }
  if (auto corners = MonochromeRectangleDetector(bits).detect()) inReach(*corners);
  return 0;
}
