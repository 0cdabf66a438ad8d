// Growing a white-bordered box around a dark region and finding its corners.
#include "kodrin/common/detector/WhiteRectangleDetector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kodrin/common/detector/MathUtils.h"

namespace Kodrin::Common::Detector {

std::optional<WhiteRectangleDetector> WhiteRectangleDetector::Create(const BitMatrix& image) {
  return Create(image, INIT_SIZE, image.Width() / 2, image.Height() / 2);
}

std::optional<WhiteRectangleDetector> WhiteRectangleDetector::Create(const BitMatrix& image, int initSize,
                                                                     int x, int y) {
  // In 64 bits so that no x, y or initSize a caller passes can overflow.
  const std::int64_t halfsize = initSize / 2;
  const std::int64_t leftInit = std::int64_t{x} - halfsize;
  const std::int64_t rightInit = std::int64_t{x} + halfsize;
  const std::int64_t upInit = std::int64_t{y} - halfsize;
  const std::int64_t downInit = std::int64_t{y} + halfsize;
  const std::int64_t width = image.Width();
  const std::int64_t height = image.Height();
  if (upInit < 0 || leftInit < 0 || downInit >= height || rightInit >= width) return std::nullopt;
  // Only a negative initSize turns the box inside out; its sides must still lie in the image,
  // since detect starts reading on them.
  if (leftInit >= width || upInit >= height || rightInit < 0 || downInit < 0) return std::nullopt;
  return WhiteRectangleDetector(image, static_cast<int>(leftInit), static_cast<int>(rightInit),
                                static_cast<int>(upInit), static_cast<int>(downInit));
}

std::optional<std::array<ResultPoint, 4>> WhiteRectangleDetector::detect() const {
  int left = leftInit_;
  int right = rightInit_;
  int up = upInit_;
  int down = downInit_;
  bool aBlackPointFoundOnBorder = true;
  bool atLeastOneBlackPointFoundOnBorder = false;
  bool atLeastOneBlackPointFoundOnRight = false;
  bool atLeastOneBlackPointFoundOnBottom = false;
  bool atLeastOneBlackPointFoundOnLeft = false;
  bool atLeastOneBlackPointFoundOnTop = false;

  // Moves one side (`step` outward): first until its line meets black, which crosses a white
  // area the box started in, then while its line contains black; it stops at the first white
  // line. False when the side left the image.
  const auto growSide = [&](int& side, int step, int extent, bool& foundOnSide, bool horizontalLine) {
    bool borderNotWhite = true;
    while ((borderNotWhite || !foundOnSide) && side >= 0 && side < extent) {
      borderNotWhite = horizontalLine ? containsBlackPoint(left, right, side, true)
                                      : containsBlackPoint(up, down, side, false);
      if (borderNotWhite) {
        side += step;
        aBlackPointFoundOnBorder = true;
        foundOnSide = true;
      } else if (!foundOnSide) {
        side += step;
      }
    }
    return side >= 0 && side < extent;
  };

  while (aBlackPointFoundOnBorder) {
    aBlackPointFoundOnBorder = false;
    // Right, bottom, left, top; a side that reaches the image edge ends the search.
    if (!growSide(right, 1, width_, atLeastOneBlackPointFoundOnRight, false) ||
        !growSide(down, 1, height_, atLeastOneBlackPointFoundOnBottom, true) ||
        !growSide(left, -1, width_, atLeastOneBlackPointFoundOnLeft, false) ||
        !growSide(up, -1, height_, atLeastOneBlackPointFoundOnTop, true)) {
      return std::nullopt;
    }
    if (aBlackPointFoundOnBorder) atLeastOneBlackPointFoundOnBorder = true;
  }
  if (!atLeastOneBlackPointFoundOnBorder) return std::nullopt;

  // Each corner: the first black pixel met by a diagonal that sweeps inward from the box corner
  // (cornerX, cornerY), along segments from (cornerX, cornerY + inY * i) to (cornerX + inX * i, cornerY).
  const int maxSize = right - left;
  const auto findCorner = [&](int cornerX, int cornerY, int inX, int inY) {
    std::optional<ResultPoint> found;
    for (int i = 1; !found && i < maxSize; i++) {
      found = getBlackPointOnSegment(static_cast<float>(cornerX), static_cast<float>(cornerY + inY * i),
                                     static_cast<float>(cornerX + inX * i), static_cast<float>(cornerY));
    }
    return found;
  };
  const std::optional<ResultPoint> z = findCorner(left, down, 1, -1);  // bottom-left
  if (!z) return std::nullopt;
  const std::optional<ResultPoint> t = findCorner(left, up, 1, 1);  // top-left
  if (!t) return std::nullopt;
  const std::optional<ResultPoint> x = findCorner(right, up, -1, 1);  // top-right
  if (!x) return std::nullopt;
  const std::optional<ResultPoint> y = findCorner(right, down, -1, -1);  // bottom-right
  if (!y) return std::nullopt;

  return centerEdges(*y, *z, *x, *t);
}

std::optional<ResultPoint> WhiteRectangleDetector::getBlackPointOnSegment(float aX, float aY, float bX,
                                                                          float bY) const {
  const int dist = MathUtils::round(MathUtils::distance(aX, aY, bX, bY));
  const float xStep = (bX - aX) / static_cast<float>(dist);
  const float yStep = (bY - aY) / static_cast<float>(dist);
  for (int i = 0; i < dist; i++) {
    const int x = MathUtils::round(aX + static_cast<float>(i) * xStep);
    const int y = MathUtils::round(aY + static_cast<float>(i) * yStep);
    // A diagonal of a box wider than tall (or taller than wide) can leave the image; a pixel
    // outside the image counts as white.
    if (isBlack(x, y)) return ResultPoint(static_cast<float>(x), static_cast<float>(y));
  }
  return std::nullopt;
}

std::array<ResultPoint, 4> WhiteRectangleDetector::centerEdges(const ResultPoint& y, const ResultPoint& z,
                                                               const ResultPoint& x,
                                                               const ResultPoint& t) const {
  //       t            t
  //  z                      x
  //        x    OR    z
  //   y                    y
  const float yi = y.X(), yj = y.Y();
  const float zi = z.X(), zj = z.Y();
  const float xi = x.X(), xj = x.Y();
  const float ti = t.X(), tj = t.Y();
  constexpr float corr = static_cast<float>(CORR);
  // The half width is compared as a real number (an odd width has a half-pixel middle).
  if (yi < static_cast<float>(width_) / 2.0f) {
    return {ResultPoint(ti - corr, tj + corr), ResultPoint(zi + corr, zj + corr),
            ResultPoint(xi - corr, xj - corr), ResultPoint(yi + corr, yj - corr)};
  }
  return {ResultPoint(ti + corr, tj + corr), ResultPoint(zi + corr, zj - corr),
          ResultPoint(xi - corr, xj + corr), ResultPoint(yi - corr, yj - corr)};
}

bool WhiteRectangleDetector::containsBlackPoint(int a, int b, int fixed, bool horizontal) const {
  if (!horizontal) {
    // A column segment, clipped to the image once, then one bit of each row's words.
    if (fixed < 0 || fixed >= width_) return false;
    if (a < 0) a = 0;
    if (b >= height_) b = height_ - 1;
    const std::vector<std::uint32_t>& bits = image_->Bits();
    const std::size_t rowSize = static_cast<std::size_t>(image_->RowSize());
    const std::size_t word = static_cast<std::size_t>(fixed >> 5);
    const std::uint32_t mask = std::uint32_t{1} << (fixed & 31);
    for (int y = a; y <= b; y++)
      if (bits[static_cast<std::size_t>(y) * rowSize + word] & mask) return true;
    return false;
  }
  // A row segment is tested a word at a time, clipped to the image.
  if (fixed < 0 || fixed >= height_) return false;
  if (a < 0) a = 0;
  if (b >= width_) b = width_ - 1;
  if (a > b) return false;
  const std::vector<std::uint32_t>& bits = image_->Bits();
  const std::size_t base = static_cast<std::size_t>(fixed) * static_cast<std::size_t>(image_->RowSize());
  const int firstWord = a >> 5;
  const int lastWord = b >> 5;
  for (int w = firstWord; w <= lastWord; w++) {
    std::uint32_t word = bits[base + static_cast<std::size_t>(w)];
    if (w == firstWord) word &= ~std::uint32_t{0} << (a & 31);
    if (w == lastWord) word &= ~std::uint32_t{0} >> (31 - (b & 31));
    if (word != 0) return true;
  }
  return false;
}

bool WhiteRectangleDetector::isBlack(int x, int y) const {
  return x >= 0 && x < image_->Width() && y >= 0 && y < image_->Height() && image_->get(x, y);
}

}  // namespace Kodrin::Common::Detector
