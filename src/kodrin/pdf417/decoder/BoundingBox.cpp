// Bounding boxes of PDF417 symbols: creation from the detector's corners, merging the two
// sides, and growing towards rows the row indicators say are missing.
#include "kodrin/pdf417/decoder/BoundingBox.h"

#include <algorithm>

#include "kodrin/core/Checked.h"

namespace Kodrin::PDF417::Internal {

namespace {
// Coordinates are clamped into the image, so that every bound derived from them indexes it.
int clampTo(float v, int limit) {
  // For example, with a limit of 100, -3 gives 0 and 150 gives 99. A limit of 0 or less clamps
  // every value to 0.
  return std::clamp(saturatingToInt(v), 0, std::max(limit - 1, 0));
}
}  // namespace

BoundingBox::BoundingBox(const BitMatrix& image, ResultPoint topLeft, ResultPoint bottomLeft,
                         ResultPoint topRight, ResultPoint bottomRight)
    : image_(&image),
      topLeft_(topLeft),
      bottomLeft_(bottomLeft),
      topRight_(topRight),
      bottomRight_(bottomRight) {
  // The left bound comes from the leftmost left corner and the right bound from the rightmost
  // right corner, so a slanted edge stays inside the box.
  minX_ = clampTo(std::min(topLeft.X(), bottomLeft.X()), image.Width());
  maxX_ = clampTo(std::max(topRight.X(), bottomRight.X()), image.Width());
  minY_ = clampTo(std::min(topLeft.Y(), topRight.Y()), image.Height());
  maxY_ = clampTo(std::max(bottomLeft.Y(), bottomRight.Y()), image.Height());
}

std::optional<BoundingBox> BoundingBox::Create(const BitMatrix& image, std::optional<ResultPoint> topLeft,
                                               std::optional<ResultPoint> bottomLeft,
                                               std::optional<ResultPoint> topRight,
                                               std::optional<ResultPoint> bottomRight) {
  // A box is accepted only when it has at least one complete side, a top corner with its bottom
  // corner. A bottom-left corner given without topLeft is replaced by the border corner below.
  if ((!topLeft && !topRight) || (!bottomLeft && !bottomRight) || (topLeft && !bottomLeft) ||
      (topRight && !bottomRight))
    return std::nullopt;
  if (!topLeft) {
    topLeft = ResultPoint(0, topRight->Y());
    bottomLeft = ResultPoint(0, bottomRight->Y());
  } else if (!topRight) {
    // The missing right side is placed on the last column, at the heights of the left corners.
    topRight = ResultPoint(static_cast<float>(image.Width() - 1), topLeft->Y());
    bottomRight = ResultPoint(static_cast<float>(image.Width() - 1), bottomLeft->Y());
  }
  return BoundingBox(image, *topLeft, *bottomLeft, *topRight, *bottomRight);
}

std::optional<BoundingBox> BoundingBox::merge(const std::optional<BoundingBox>& left,
                                              const std::optional<BoundingBox>& right) {
  // Two absent boxes give nullopt. When both are present, the result takes the left corners of
  // `left`, the right corners of `right` and the image of `left`.
  if (!left) return right;
  if (!right) return left;
  return BoundingBox(*left->image_, left->topLeft_, left->bottomLeft_, right->topRight_, right->bottomRight_);
}

BoundingBox BoundingBox::addMissingRows(int missingStartRows, int missingEndRows, bool isLeft) const {
  ResultPoint newTopLeft = topLeft_, newBottomLeft = bottomLeft_, newTopRight = topRight_,
              newBottomRight = bottomRight_;
  // Only the corner on the chosen side moves, and the other side keeps its place. For example, a
  // top Y of 10 with 4 missing rows becomes 6, and with 15 missing rows it stops at 0.
  if (missingStartRows > 0) {
    const ResultPoint& top = isLeft ? topLeft_ : topRight_;
    const int newMinY = std::max(saturatingToInt(top.Y()) - missingStartRows, 0);
    (isLeft ? newTopLeft : newTopRight) = ResultPoint(top.X(), static_cast<float>(newMinY));
  }
  if (missingEndRows > 0) {
    const ResultPoint& bottom = isLeft ? bottomLeft_ : bottomRight_;
    // The moved bottom corner stops at the last image row.
    const int newMaxY = std::min(saturatingToInt(bottom.Y()) + missingEndRows, image_->Height() - 1);
    (isLeft ? newBottomLeft : newBottomRight) = ResultPoint(bottom.X(), static_cast<float>(newMaxY));
  }
  // Building a new box recomputes the clamped min and max bounds from the moved corners.
  return BoundingBox(*image_, newTopLeft, newBottomLeft, newTopRight, newBottomRight);
}

}  // namespace Kodrin::PDF417::Internal
