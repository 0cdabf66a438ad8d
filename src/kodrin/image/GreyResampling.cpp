// Halving, doubling and mean-window thresholding of grey images.
#include "kodrin/image/GreyResampling.h"

#include <algorithm>
#include <vector>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"

namespace Kodrin {

namespace {

// Rejects a buffer whose length differs from width × height before any loop indexes rows by width;
// every public function below that reads a raw span calls this first.
void checkPixels(std::span<const std::uint8_t> pixels, int width, int height) {
  if (checkedSize(width, height, 1, "image size") != pixels.size())
    throw ArgumentException("The pixel count does not match width x height.", "pixels");
}

}  // namespace

// Output pixel (x, y) is the rounded mean of source pixels 2x..2x+1 in rows 2y..2y+1; integer
// halving of the sizes drops a trailing odd row or column, so a 5 × 3 image gives 2 × 1.
GreyPixels downscaleByTwo(std::span<const std::uint8_t> pixels, int width, int height) {
  checkPixels(pixels, width, height);
  GreyPixels out{width / 2, height / 2, {}};
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  const auto stride = static_cast<std::size_t>(width);
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* top = pixels.data() + 2 * static_cast<std::size_t>(y) * stride;
    const std::uint8_t* bottom = top + stride;
    std::uint8_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width);
    for (int x = 0; x < out.width; ++x) {
      const int sum = top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1];
      // Adding 2 before the shift rounds half up: a sum of 10 (mean 2.5) gives 3, a sum of 9 gives
      // 2.
      dst[x] = static_cast<std::uint8_t>((sum + 2) >> 2);
    }
  }
  return out;
}

GreyPixels upscaleByTwo(std::span<const std::uint8_t> pixels, int width, int height) {
  checkPixels(pixels, width, height);
  GreyPixels out{2 * width, 2 * height, {}};
  out.pixels.resize(checkedSize(out.width, out.height, 1, "image size"));
  const auto stride = static_cast<std::size_t>(width);
  // Output pixel 2x + d (d = 0, 1) lies a quarter pixel before or after source pixel x: weights
  // 3/4 and 1/4 towards the neighbour on that side (clamped at the edges), in each direction.
  // First the vertical step into a row of sums (3 near + far, times 4 in total), then the
  // horizontal one, so each source pixel is read a few times per output row, not nine.
  std::vector<int> mixed(stride);
  for (int y = 0; y < out.height; ++y) {
    // Even output rows take the source row above as the far row, odd rows the one below; clamping
    // makes the far row equal the near one at the top and bottom edges, e.g. height 3, output row
    // 5 gives sy 2 and ny 2.
    const int sy = y >> 1;
    const int ny = std::clamp((y & 1) ? sy + 1 : sy - 1, 0, height - 1);
    const std::uint8_t* near = pixels.data() + static_cast<std::size_t>(sy) * stride;
    const std::uint8_t* far = pixels.data() + static_cast<std::size_t>(ny) * stride;
    // Each entry is 3 near + far, at most 1020, so the horizontal step below stays well inside
    // int.
    for (std::size_t x = 0; x < stride; ++x) mixed[x] = 3 * near[x] + far[x];
    std::uint8_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width);
    for (std::size_t x = 0; x < stride; ++x) {
      const int centre = 3 * mixed[x];
      const int left = mixed[x == 0 ? 0 : x - 1];
      const int right = mixed[x + 1 == stride ? x : x + 1];
      // This weighs 9 near, 3 vertical, 3 horizontal and 1 diagonal pixel out of 16, plus 8 to
      // round; a flat area of 100 gives mixed 400, centre 1200, and (1200 + 400 + 8) >> 4 = 100.
      dst[2 * x] = static_cast<std::uint8_t>((centre + left + 8) >> 4);
      dst[2 * x + 1] = static_cast<std::uint8_t>((centre + right + 8) >> 4);
    }
  }
  return out;
}

BitMatrix localMeanThreshold(std::span<const std::uint8_t> pixels, int width, int height, int radius,
                             int minContrast) {
  checkPixels(pixels, width, height);
  if (radius < 1 || radius > 4096)
    throw ArgumentException("The window radius must be between 1 and 4096.", "radius");
  // Checked after the size match, so the sliding window below always has at least one row and one
  // column to work on.
  if (width < 1 || height < 1) throw ArgumentException("The image must not be empty.", "pixels");
  BitMatrix matrix(width, height);
  const auto w = static_cast<std::size_t>(width);

  // Column sums over the rows of the window, kept up to date as the window slides down; then a
  // prefix sum across each row gives any window's total in two look-ups.
  std::vector<std::uint32_t> columnSums(w, 0);
  std::vector<std::uint64_t> prefix(w + 1, 0);
  auto addRow = [&](int y, bool add) {
    const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * w;
    for (std::size_t x = 0; x < w; ++x) columnSums[x] = add ? columnSums[x] + row[x] : columnSums[x] - row[x];
  };
  // Loads rows 0 .. radius-1 in advance; the loop adds row y + radius before its first use, so at
  // y = 0 the sums cover rows 0 .. radius.
  for (int y = 0; y < std::min(radius, height); ++y) addRow(y, true);

  BitArray bitRow(width);
  for (int y = 0; y < height; ++y) {
    // Add the row entering at the bottom and remove the one that left at the top, so columnSums
    // always holds rows max(0, y-radius) .. min(height-1, y+radius); a row is only ever removed
    // after it was added, so the unsigned subtraction cannot go below zero.
    if (y + radius < height) addRow(y + radius, true);
    if (y - radius - 1 >= 0) addRow(y - radius - 1, false);
    // Rows in the clipped window, e.g. height 10, radius 3, y 1: min(9, 4) - max(0, -2) + 1 = 5.
    const std::int64_t rows = std::min(height - 1, y + radius) - std::max(0, y - radius) + 1;
    // Rebuilt for every row, since the column sums changed; prefix[x] is the sum of columns 0 ..
    // x-1.
    for (std::size_t x = 0; x < w; ++x) prefix[x + 1] = prefix[x] + columnSums[x];

    // bitRow is reused for each row, so the bits of the previous row must be cleared before
    // setting new ones.
    bitRow.clear();
    const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < width; ++x) {
      // Horizontal clipping as for rows: at x = 0 with radius 3 the window spans columns 0 .. 3,
      // so count is rows × 4.
      const int left = std::max(0, x - radius);
      const int right = std::min(width, x + radius + 1);
      const std::int64_t count = rows * (right - left);
      const auto total = static_cast<std::int64_t>(prefix[static_cast<std::size_t>(right)] -
                                                   prefix[static_cast<std::size_t>(left)]);
      // pixel < mean - minContrast, in integers: pixel * count < total - minContrast * count.
      if ((row[x] + std::int64_t{minContrast}) * count < total) bitRow.set(x);
    }
    matrix.setRow(y, bitRow);
  }
  return matrix;
}

std::shared_ptr<const BitMatrix> interpolatedBlackMatrix(std::span<const std::uint8_t> pixels, int width,
                                                         int height, std::int64_t maxPixels, int& factor) {
  const std::int64_t count = std::int64_t{width} * height;
  // Example: 500 × 400 = 200000 pixels with maxPixels 2000000: 16 × 200000 is too large, 4 ×
  // 200000 fits, so factor 2.
  factor = count * 16 <= maxPixels ? 4 : count * 4 <= maxPixels ? 2 : 1;
  // An image under 2 pixels in either direction also reports factor 1 and nullptr, even if it
  // would fit.
  if (factor == 1 || width < 2 || height < 2) {
    factor = 1;
    return nullptr;
  }
  GreyPixels fine = upscaleByTwo(pixels, width, height);
  // A second doubling gives four times in each direction.
  if (factor == 4) fine = upscaleByTwo(fine.pixels, fine.width, fine.height);
  const BinaryBitmap bitmap(std::make_shared<HybridBinarizer>(
      std::make_shared<RGBLuminanceSource>(fine.pixels, fine.width, fine.height, true)));
  // The matrix is returned through a shared pointer, so it stays valid after the local bitmap is
  // gone.
  return bitmap.BlackMatrix();
}

std::shared_ptr<const BitMatrix> interpolatedBlackMatrix(const LuminanceSource& source,
                                                         std::int64_t maxPixels, int& factor) {
  // The span from Matrix() is only read during the first upscale, which copies it into owned
  // pixels.
  return interpolatedBlackMatrix(source.Matrix(), source.Width(), source.Height(), maxPixels, factor);
}

GreyPixels cropGrey(const LuminanceSource& source, int left, int top, int width, int height) {
  // Example: source 100 × 80, rectangle at (-10, 70) of 30 × 30: x0 0, y0 70, x1 20, y1 80, so a
  // 20 × 10 image; a negative width or height clamps the far edge to the near one and gives an
  // empty image.
  const int x0 = std::clamp(left, 0, source.Width());
  const int y0 = std::clamp(top, 0, source.Height());
  // The sum is formed in 64 bits so a large left plus width cannot wrap before clamping.
  const int x1 = static_cast<int>(
      std::clamp(std::int64_t{left} + width, std::int64_t{x0}, std::int64_t{source.Width()}));
  const int y1 = static_cast<int>(
      std::clamp(std::int64_t{top} + height, std::int64_t{y0}, std::int64_t{source.Height()}));
  GreyPixels out{x1 - x0, y1 - y0, {}};
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  // Fetched once; rows are read from it with stride source.Width().
  const auto all = source.Matrix();
  for (int y = y0; y < y1; ++y)
    std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(y) * source.Width() + x0, out.width,
                out.pixels.begin() + static_cast<std::ptrdiff_t>(y - y0) * out.width);
  return out;
}

}  // namespace Kodrin
