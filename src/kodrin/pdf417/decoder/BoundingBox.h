// BoundingBox: the image area of one PDF417 symbol between its start and stop patterns.
#pragma once

#include <optional>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/ResultPoint.h"

namespace Kodrin::PDF417::Internal {

class BoundingBox {
 public:
  // nullopt when both top or both bottom corners are missing, or a top corner comes without
  // the corner below it. A missing side is placed at the image border.
  static std::optional<BoundingBox> Create(const BitMatrix& image, std::optional<ResultPoint> topLeft,
                                           std::optional<ResultPoint> bottomLeft,
                                           std::optional<ResultPoint> topRight,
                                           std::optional<ResultPoint> bottomRight);
  static std::optional<BoundingBox> merge(const std::optional<BoundingBox>& left,
                                          const std::optional<BoundingBox>& right);

  // The box with the top corner of one side moved up by `missingStartRows` and the bottom one
  // down by `missingEndRows`, within the image.
  BoundingBox addMissingRows(int missingStartRows, int missingEndRows, bool isLeft) const;

  const ResultPoint& TopLeft() const noexcept { return topLeft_; }
  const ResultPoint& BottomLeft() const noexcept { return bottomLeft_; }
  const ResultPoint& TopRight() const noexcept { return topRight_; }
  const ResultPoint& BottomRight() const noexcept { return bottomRight_; }
  int MinX() const noexcept { return minX_; }
  int MaxX() const noexcept { return maxX_; }
  int MinY() const noexcept { return minY_; }
  int MaxY() const noexcept { return maxY_; }

 private:
  BoundingBox(const BitMatrix& image, ResultPoint topLeft, ResultPoint bottomLeft, ResultPoint topRight,
              ResultPoint bottomRight);

  const BitMatrix* image_;
  ResultPoint topLeft_, bottomLeft_, topRight_, bottomRight_;
  int minX_, maxX_, minY_, maxY_;
};

}  // namespace Kodrin::PDF417::Internal
