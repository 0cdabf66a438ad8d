// Image degradations for peer round trips.
#include "support/ImageDegradation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace Kodrin::Testing {

namespace {

// std::lround rounds halves away from zero, and the clamp to 0..255 comes before narrowing to a
// byte.
std::uint8_t clampByte(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

double pixelAt(const GreyImage& image, int x, int y) {
  // Samples outside the source read as white, which is why uncovered parts of a warped image come
  // out white.
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 255.0;
  return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(x)];
}

}  // namespace

GreyImage warpImage(const GreyImage& source, const std::array<Point2, 4>& corners, int width, int height) {
  const double w = source.width;
  const double h = source.height;
  // From the output back into the source, so every output pixel is sampled exactly once.
  const Homography back(corners, {Point2{0, 0}, Point2{w, 0}, Point2{w, h}, Point2{0, h}});
  GreyImage out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      // The output pixel's centre is mapped, and 0.5 is subtracted so that source pixel centres
      // fall on whole numbers.
      const Point2 p = back.map({x + 0.5, y + 0.5});
      const double sx = p.x - 0.5;
      const double sy = p.y - 0.5;
      // floor rather than a cast, so negative positions take the lower neighbour: sx = -0.3 gives
      // x0 = -1 and fx = 0.7, blending white with column 0.
      const int x0 = static_cast<int>(std::floor(sx));
      const int y0 = static_cast<int>(std::floor(sy));
      const double fx = sx - x0;
      const double fy = sy - y0;
      // Bilinear blend: interpolate along x on two rows, then between the rows along y.
      const double top = pixelAt(source, x0, y0) * (1 - fx) + pixelAt(source, x0 + 1, y0) * fx;
      const double bottom = pixelAt(source, x0, y0 + 1) * (1 - fx) + pixelAt(source, x0 + 1, y0 + 1) * fx;
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)] = clampByte(top * (1 - fy) + bottom * fy);
    }
  }
  return out;
}

GreyImage rotateImage(const GreyImage& source, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double w = source.width;
  const double h = source.height;
  // The diagonal holds the image at any angle.
  const int side = static_cast<int>(std::ceil(std::hypot(w, h))) + 2;
  std::array<Point2, 4> corners{Point2{0, 0}, Point2{w, 0}, Point2{w, h}, Point2{0, h}};
  for (Point2& p : corners) {
    const double dx = p.x - w / 2;
    const double dy = p.y - h / 2;
    // Each corner is turned about the source centre and placed around the canvas centre; with y
    // pointing down, a positive angle turns clockwise on screen.
    p = Point2{side / 2.0 + dx * c - dy * s, side / 2.0 + dx * s + dy * c};
  }
  return warpImage(source, corners, side, side);
}

GreyImage boxBlur(const GreyImage& source, int radius) {
  GreyImage out = source;
  for (int y = 0; y < source.height; y++) {
    for (int x = 0; x < source.width; x++) {
      int sum = 0;
      int count = 0;
      for (int dy = -radius; dy <= radius; dy++) {
        for (int dx = -radius; dx <= radius; dx++) {
          // Clamping repeats edge pixels, so count is always (2 radius + 1)^2; radius 0 copies the
          // image.
          const int sx = std::clamp(x + dx, 0, source.width - 1);
          const int sy = std::clamp(y + dy, 0, source.height - 1);
          sum += source.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.width) +
                               static_cast<std::size_t>(sx)];
          count++;
        }
      }
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width) +
                 static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(sum / count);
    }
  }
  return out;
}

GreyImage addNoise(const GreyImage& source, int amplitude, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> jitter(-amplitude, amplitude);
  GreyImage out = source;
  // One draw per pixel in storage order, so the same seed and size always give the same noise.
  for (std::uint8_t& p : out.pixels) p = static_cast<std::uint8_t>(std::clamp(p + jitter(random), 0, 255));
  return out;
}

GreyImage addGaussianNoise(const GreyImage& source, double sigma, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, sigma);
  GreyImage out = source;
  for (std::uint8_t& p : out.pixels) p = clampByte(p + noise(random));
  return out;
}

GreyImage compressContrast(const GreyImage& source, int dark, int light) {
  GreyImage out = source;
  // Pixel p becomes dark + (light - dark) * p / 255: with dark 60 and light 200, 128 gives 130.27,
  // stored as 130.
  for (std::uint8_t& p : out.pixels) p = clampByte(dark + (light - dark) * (p / 255.0));
  return out;
}

}  // namespace Kodrin::Testing
