// A point of interest in an image, in pixels (x right, y down).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Kodrin {

class ResultPoint final {
 public:
  ResultPoint() = default;
  ResultPoint(float x, float y) : x_(x), y_(y) {}

  float X() const noexcept { return x_; }
  float Y() const noexcept { return y_; }

  // Equal when both coordinates compare equal as floats (so 0 and -0 are equal).
  bool operator==(const ResultPoint& other) const noexcept { return x_ == other.x_ && y_ == other.y_; }
  // Built from the IEEE bit patterns of X and Y, so 0 and -0 hash differently.
  std::int32_t GetHashCode() const noexcept;
  // "(x, y)"
  std::string ToString() const;

  static float distance(const ResultPoint& a, const ResultPoint& b) noexcept;
  static float crossProductZ(const ResultPoint& a, const ResultPoint& b, const ResultPoint& c) noexcept;
  // Reorders exactly three points so that [1] is the corner opposite the longest side and
  // crossProductZ([0], [1], [2]) >= 0. IndexOutOfRangeException for fewer than three.
  static void orderBestPatterns(std::span<ResultPoint> patterns);

 private:
  float x_ = 0.0f;
  float y_ = 0.0f;
};

}  // namespace Kodrin
