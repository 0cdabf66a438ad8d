// ResultPoint: bit-pattern hash, locale-independent text, and the geometry of finder triples.
#include "kodrin/core/ResultPoint.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <utility>

#include "kodrin/core/Errors.h"

namespace Kodrin {

namespace {

// Shortest text that reads back as the same float, independent of the global locale.
void appendFloat(std::string& out, float v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, ec == std::errc{} ? end : buf);
}

}  // namespace

std::int32_t ResultPoint::GetHashCode() const noexcept {
  // Mixes the IEEE bytes of X and Y, least significant first: h = 31*x0 + y0, then
  // h = h*256 + 31*xi + yi for the other three bytes, with 32-bit wrap-around.
  const std::uint32_t bx = std::bit_cast<std::uint32_t>(x_);
  const std::uint32_t by = std::bit_cast<std::uint32_t>(y_);
  std::uint32_t h = 0;
  for (int i = 0; i < 4; i++) {
    const std::uint32_t xi = (bx >> (8 * i)) & 0xFFu;
    const std::uint32_t yi = (by >> (8 * i)) & 0xFFu;
    h = h * 256u + 31u * xi + yi;
  }
  return static_cast<std::int32_t>(h);
}

std::string ResultPoint::ToString() const {
  std::string s = "(";
  appendFloat(s, x_);
  s += ", ";
  appendFloat(s, y_);
  s += ')';
  return s;
}

float ResultPoint::distance(const ResultPoint& a, const ResultPoint& b) noexcept {
  const float dx = a.x_ - b.x_;
  const float dy = a.y_ - b.y_;
  return std::sqrt(dx * dx + dy * dy);
}

float ResultPoint::crossProductZ(const ResultPoint& a, const ResultPoint& b, const ResultPoint& c) noexcept {
  const float bx = b.x_;
  const float by = b.y_;
  return (c.x_ - bx) * (a.y_ - by) - (c.y_ - by) * (a.x_ - bx);
}

void ResultPoint::orderBestPatterns(std::span<ResultPoint> patterns) {
  if (patterns.size() < 3) throw IndexOutOfRangeException();
  const float d01 = distance(patterns[0], patterns[1]);
  const float d12 = distance(patterns[1], patterns[2]);
  const float d02 = distance(patterns[0], patterns[2]);

  // B is the corner opposite the longest side.
  ResultPoint a, b, c;
  if (d12 >= d01 && d12 >= d02) {
    b = patterns[0];
    a = patterns[1];
    c = patterns[2];
  } else if (d02 >= d12 && d02 >= d01) {
    b = patterns[1];
    a = patterns[0];
    c = patterns[2];
  } else {
    b = patterns[2];
    a = patterns[0];
    c = patterns[1];
  }
  // Orient the triple: A and C swap when the turn A -> B -> C runs the other way.
  if (crossProductZ(a, b, c) < 0.0f) std::swap(a, c);
  patterns[0] = a;
  patterns[1] = b;
  patterns[2] = c;
}

}  // namespace Kodrin
