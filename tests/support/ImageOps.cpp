// Image degradations for reader tests.
#include "support/ImageOps.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ImageFile.h"

// The JPEG writer comes from the system stb library, as the tool's PNG writer does.
#include <stb/stb_image_write.h>

#include "kodrin/StbImageImpl.h"

namespace Kodrin::Testing {

namespace {

GreyImage blank(int width, int height, std::uint8_t value) {
  GreyImage out;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), value);
  return out;
}

// Writable and read-only element access without bounds checks; every caller keeps x and y in
// range.
std::uint8_t& at(GreyImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(x)];
}

std::uint8_t at(const GreyImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(x)];
}

std::uint8_t clampByte(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// A separable 1-D filter applied along rows, then columns, with clamped edges.
GreyImage separable(const GreyImage& image, const std::vector<double>& kernel) {
  // The kernel is taken to have odd length with its centre tap in the middle: 7 taps give radius
  // 3.
  const int radius = static_cast<int>(kernel.size() / 2);
  // The row pass is kept in doubles so rounding happens once, after the column pass.
  std::vector<double> tmp(image.pixels.size());
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      double s = 0;
      for (int k = -radius; k <= radius; ++k)
        s += kernel[static_cast<std::size_t>(k + radius)] *
             at(image, std::clamp(x + k, 0, image.width - 1), y);
      tmp[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] =
          s;
    }
  GreyImage out = blank(image.width, image.height, 0);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      double s = 0;
      for (int k = -radius; k <= radius; ++k)
        s += kernel[static_cast<std::size_t>(k + radius)] *
             tmp[static_cast<std::size_t>(std::clamp(y + k, 0, image.height - 1)) *
                     static_cast<std::size_t>(image.width) +
                 static_cast<std::size_t>(x)];
      // Only the final column-pass sum is rounded and clamped to a byte.
      at(out, x, y) = clampByte(s);
    }
  return out;
}

}  // namespace

GreyImage tilt(const GreyImage& image, double strength, int margin) {
  const double w = image.width, h = image.height;
  const double dx = w * strength / 2.0;
  const double dy = h * strength / 4.0;
  // A trapezoid: the top edge pulled in by dx at each end and the right side shortened by dy at
  // each end. A 200 x 100 image with strength 0.2 and margin 10 gets corners (30,10), (190,15),
  // (210,105), (10,110) in a 220 x 120 output.
  const std::array<Point2, 4> corners = {
      Point2{margin + dx, margin + 0.0}, Point2{margin + w - dx, margin + dy},
      Point2{margin + w, margin + h - dy}, Point2{margin + 0.0, margin + h}};
  return warpImage(image, corners, image.width + 2 * margin, image.height + 2 * margin);
}

GreyImage gaussianBlur(const GreyImage& image, double sigma) {
  // Three sigma on each side, at least one tap: sigma 1 gives radius 3 and 7 taps.
  const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
  std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
  double total = 0;
  for (int k = -radius; k <= radius; ++k)
    total += kernel[static_cast<std::size_t>(k + radius)] = std::exp(-k * k / (2 * sigma * sigma));
  // Normalising to a sum of one keeps flat areas at their grey level.
  for (double& v : kernel) v /= total;
  return separable(image, kernel);
}

GreyImage invert(const GreyImage& image) {
  GreyImage out = image;
  for (auto& p : out.pixels) p = static_cast<std::uint8_t>(255 - p);
  return out;
}

// Nearest neighbour: each source pixel becomes a factor x factor block.
GreyImage upscale(const GreyImage& image, int factor) {
  GreyImage out = blank(image.width * factor, image.height * factor, 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) at(out, x, y) = at(image, x / factor, y / factor);
  return out;
}

GreyImage jpegRoundTrip(const GreyImage& image, int quality) {
  std::vector<std::uint8_t> jpeg;
  // A lambda without captures converts to the plain function pointer stb needs; the vector arrives
  // through the context pointer.
  auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
  };
  if (!stbi_write_jpg_to_func(append, &jpeg, image.width, image.height, 1, image.pixels.data(), quality))
    throw std::runtime_error("JPEG encoding failed");
  int width = 0, height = 0, channels = 0;
  std::uint8_t* decoded =
      stbi_load_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), &width, &height, &channels, 1);
  if (decoded == nullptr) throw std::runtime_error("JPEG decoding failed");
  GreyImage out;
  out.width = width;
  out.height = height;
  out.pixels.assign(decoded, decoded + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // The decoded buffer is freed only after its bytes are copied into the result.
  stbi_image_free(decoded);
  return out;
}

GreyImage pasteIntoBusy(const GreyImage& image, int width, int height, int x, int y, std::uint32_t seed,
                        int clearance) {
  std::mt19937 random(seed);
  GreyImage out = blank(width, height, 0);
  // Lighting gradient from the top-left to the bottom-right.
  for (int yy = 0; yy < height; ++yy)
    for (int xx = 0; xx < width; ++xx) at(out, xx, yy) = clampByte(235 - 60.0 * (xx + yy) / (width + height));
  // The clear box reaches `clearance` pixels beyond the pasted image on every side; keepClear
  // stops clutter from landing in it.
  const int left = x - clearance, top = y - clearance;
  const int right = x + image.width + clearance, bottom = y + image.height + clearance;
  auto keepClear = [&](int xx, int yy) { return xx >= left && xx < right && yy >= top && yy < bottom; };
  // Text-like lines: rows of small dark blocks of random widths.
  std::uniform_int_distribution<int> coin(0, 99);
  // Text lines start every 18 rows from row 8 while line + 10 still lies inside the image.
  for (int line = 8; line + 10 < height; line += 18) {
    for (int xx = 6; xx < width - 6;) {
      // Blocks are 2 to 10 pixels wide; about 60 percent get ink, and the rest leave a gap.
      const int w = 2 + coin(random) % 9;
      const bool ink = coin(random) < 60;
      // The row bound draws a new number on every pass, so a block is 9 to 11 rows tall, and those
      // extra draws shift every later random value.
      for (int yy = line; yy < line + 9 + coin(random) % 3; ++yy)
        for (int k = 0; k < w && xx + k < width; ++k)
          if (ink && !keepClear(xx + k, yy))
            at(out, xx + k, yy) = static_cast<std::uint8_t>(40 + coin(random) % 30);
      // Blocks are two pixels apart, with a wider gap of 8 more about 15 percent of the time, like
      // spaces between words.
      xx += w + 2 + (coin(random) < 15 ? 8 : 0);
    }
  }
  // A few long dark lines across.
  for (int n = 0; n < 6; ++n) {
    const bool horizontal = coin(random) < 50;
    // The position comes from the raw generator modulo the extent; each line is two pixels thick,
    // and the bounds check drops the second pixel at the far edge.
    const int pos = static_cast<int>(random() % static_cast<unsigned>(horizontal ? height : width));
    for (int k = 0; k < (horizontal ? width : height); ++k)
      for (int t = 0; t < 2; ++t) {
        const int xx = horizontal ? k : pos + t, yy = horizontal ? pos + t : k;
        if (xx < width && yy < height && !keepClear(xx, yy)) at(out, xx, yy) = 30;
      }
  }
  // The quiet area, then the image itself.
  for (int yy = std::max(0, top); yy < std::min(height, bottom); ++yy)
    for (int xx = std::max(0, left); xx < std::min(width, right); ++xx) at(out, xx, yy) = 235;
  // The image is copied pixel by pixel with clipping, so x or y may place it partly outside the
  // canvas.
  for (int yy = 0; yy < image.height; ++yy)
    for (int xx = 0; xx < image.width; ++xx)
      if (x + xx >= 0 && x + xx < width && y + yy >= 0 && y + yy < height)
        at(out, x + xx, y + yy) = at(image, xx, yy);
  return out;
}

GreyImage withMargin(const GreyImage& image, int margin) {
  // A white border of `margin` pixels on all four sides; rows are copied whole into the middle.
  GreyImage out{image.width + 2 * margin, image.height + 2 * margin, {}};
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 255);
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width, image.width,
                out.pixels.begin() + static_cast<std::ptrdiff_t>(y + margin) * out.width + margin);
  return out;
}

}  // namespace Kodrin::Testing
