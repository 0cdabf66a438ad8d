// The scan lines of a grey image at an angle, sampled bilinearly between pixels.
#include "kodrin/oned/SlantedRows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::OneD {

SlantedRows::SlantedRows(std::span<const std::uint8_t> grey, int width, int height, double degrees)
    : grey_(grey), width_(width), height_(height) {
  if (width < 1 || height < 1 ||
      grey.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw ArgumentException("The grey image is empty or shorter than its size.");
  const double radians = degrees * std::numbers::pi / 180.0;
  alongX_ = std::cos(radians);
  alongY_ = std::sin(radians);
  acrossX_ = -alongY_;
  acrossY_ = alongX_;
  // The frame is the box of the image's pixel centres seen along and across the lines.
  double alongMin = 0, alongMax = 0, acrossMin = 0, acrossMax = 0;
  for (const double x : {0.0, static_cast<double>(width - 1)})
    for (const double y : {0.0, static_cast<double>(height - 1)}) {
      const double along = x * alongX_ + y * alongY_;
      const double across = x * acrossX_ + y * acrossY_;
      alongMin = std::min(alongMin, along);
      alongMax = std::max(alongMax, along);
      acrossMin = std::min(acrossMin, across);
      acrossMax = std::max(acrossMax, across);
    }
  // At most width + height each, which the sizes of an image keep far from overflowing.
  frameWidth_ = saturatingToInt(std::floor(alongMax - alongMin + 1e-9)) + 1;
  frameHeight_ = saturatingToInt(std::floor(acrossMax - acrossMin + 1e-9)) + 1;
  originX_ = alongMin * alongX_ + acrossMin * acrossX_;
  originY_ = alongMin * alongY_ + acrossMin * acrossY_;
}

ResultPoint SlantedRows::toImage(float along, float line) const noexcept {
  return ResultPoint(static_cast<float>(originX_ + along * alongX_ + line * acrossX_),
                     static_cast<float>(originY_ + along * alongY_ + line * acrossY_));
}

std::pair<int, int> SlantedRows::sample(int line, std::vector<std::uint8_t>& into) const {
  if (line < 0 || line >= frameHeight_) return {0, 0};
  const double startX = originX_ + line * acrossX_;
  const double startY = originY_ + line * acrossY_;
  // The positions whose point lies within the pixel centres: start + t * step in [0, last] for
  // each coordinate.
  double lo = 0, hi = frameWidth_ - 1;
  auto within = [&](double start, double step, int last) {
    if (std::abs(step) < 1e-12) {
      if (start < -1e-9 || start > last + 1e-9) hi = -1;
      return;
    }
    double a = (0 - start) / step, b = (last - start) / step;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  };
  within(startX, alongX_, width_ - 1);
  within(startY, alongY_, height_ - 1);
  const int first = saturatingToInt(std::ceil(lo - 1e-9));
  const int last = saturatingToInt(std::floor(hi + 1e-9));
  if (last < first) return {0, 0};

  // Fixed point, 16 bits of fraction; the steps' rounding drifts less than 0.05 pixel over the
  // longest line, and the clamps below keep every sample inside the image.
  constexpr int FRACTION = 16;
  constexpr double ONE = 1 << FRACTION;
  std::int64_t fx = std::llround((startX + first * alongX_) * ONE);
  std::int64_t fy = std::llround((startY + first * alongY_) * ONE);
  const std::int64_t stepX = std::llround(alongX_ * ONE);
  const std::int64_t stepY = std::llround(alongY_ * ONE);
  const std::int64_t maxX = std::int64_t{width_ - 1} << FRACTION;
  const std::int64_t maxY = std::int64_t{height_ - 1} << FRACTION;
  const auto count = static_cast<std::size_t>(last - first + 1);
  if (into.size() < count) into.resize(count);
  const std::uint8_t* pixels = grey_.data();
  const auto stride = static_cast<std::size_t>(width_);
  for (std::size_t i = 0; i < count; ++i, fx += stepX, fy += stepY) {
    const std::int64_t x = std::clamp<std::int64_t>(fx, 0, maxX);
    const std::int64_t y = std::clamp<std::int64_t>(fy, 0, maxY);
    const auto x0 = static_cast<std::size_t>(x >> FRACTION);
    const auto y0 = static_cast<std::size_t>(y >> FRACTION);
    // Weights of 8 bits: a 256th of a pixel is finer than any edge a threshold finds.
    const auto wx = static_cast<unsigned>((x >> (FRACTION - 8)) & 0xFF);
    const auto wy = static_cast<unsigned>((y >> (FRACTION - 8)) & 0xFF);
    const std::size_t x1 = x0 + (x0 + 1 < stride ? 1 : 0);
    const std::size_t y1 = y0 + (y0 + 1 < static_cast<std::size_t>(height_) ? 1 : 0);
    const std::uint8_t* top = pixels + y0 * stride;
    const std::uint8_t* bottom = pixels + y1 * stride;
    const unsigned upper = top[x0] * (256 - wx) + top[x1] * wx;
    const unsigned lower = bottom[x0] * (256 - wx) + bottom[x1] * wx;
    into[i] = static_cast<std::uint8_t>((upper * (256 - wy) + lower * wy + 32768) >> 16);
  }
  return {first, last + 1};
}

}  // namespace Kodrin::OneD
