// Corner search by black/white runs through the image centre.
#include "kodrin/common/detector/MonochromeRectangleDetector.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kodrin/core/Checked.h"

namespace Kodrin::Common::Detector {

// Finds the region's extremes with four searches from the image centre, in the order up, left,
// right and down. Each search narrows the box that the next one scans in. The top is then searched
// a second time inside the final box, with maxWhiteRun halved again (halfWidth / 4), so that it
// ends nearer the true corner.
std::optional<std::array<ResultPoint, 4>> MonochromeRectangleDetector::detect() const {
  const int height = image_->Height();
  const int width = image_->Width();
  const int halfHeight = height / 2;
  const int halfWidth = width / 2;
  // This is the gap between scan lines, height / 256 with MAX_MODULES = 32, but never less than 1.
  // For example, a height of 1000 gives 3 and a height of 100 gives 1.
  const int deltaY = std::max(1, height / (MAX_MODULES * 8));
  const int deltaX = std::max(1, width / (MAX_MODULES * 8));

  int top = 0;
  int bottom = height;
  int left = 0;
  int right = width;
  std::optional<ResultPoint> pointA =
      findCornerFromCenter(halfWidth, 0, left, right, halfHeight, -deltaY, top, bottom, halfWidth / 2);
  if (!pointA) return std::nullopt;
  // The new top is one row above point A, so point A's row stays inside [top, bottom) for the
  // later searches.
  top = saturatingToInt(pointA->Y()) - 1;
  std::optional<ResultPoint> pointB =
      findCornerFromCenter(halfWidth, -deltaX, left, right, halfHeight, 0, top, bottom, halfHeight / 2);
  if (!pointB) return std::nullopt;
  left = saturatingToInt(pointB->X()) - 1;
  std::optional<ResultPoint> pointC =
      findCornerFromCenter(halfWidth, deltaX, left, right, halfHeight, 0, top, bottom, halfHeight / 2);
  if (!pointC) return std::nullopt;
  right = saturatingToInt(pointC->X()) + 1;
  std::optional<ResultPoint> pointD =
      findCornerFromCenter(halfWidth, 0, left, right, halfHeight, deltaY, top, bottom, halfWidth / 2);
  if (!pointD) return std::nullopt;
  bottom = saturatingToInt(pointD->Y()) + 1;

  // Go back and find the top again, now that the sides are known.
  pointA = findCornerFromCenter(halfWidth, 0, left, right, halfHeight, -deltaY, top, bottom, halfWidth / 4);
  if (!pointA) return std::nullopt;
  return std::array<ResultPoint, 4>{*pointA, *pointB, *pointC, *pointD};
}

// Steps from (centerX, centerY) by (deltaX, deltaY) until a line holds no black range, or until
// the box is left. The corner is then taken from the previous line's range. It returns nullopt if
// the very first line has no range, or if the walk leaves the box before any line fails.
std::optional<ResultPoint> MonochromeRectangleDetector::findCornerFromCenter(int centerX, int deltaX,
                                                                             int left, int right, int centerY,
                                                                             int deltaY, int top, int bottom,
                                                                             int maxWhiteRun) const {
  std::optional<Range> lastRange;
  for (int y = centerY, x = centerX; y < bottom && y >= top && x < right && x >= left;
       y += deltaY, x += deltaX) {
    // With deltaX == 0 the search moves vertically and reads each row between left and right.
    // Otherwise it moves horizontally and reads each column between top and bottom.
    std::optional<Range> range = deltaX == 0 ? blackWhiteRange(y, maxWhiteRun, left, right, true)
                                             : blackWhiteRange(x, maxWhiteRun, top, bottom, false);
    if (!range) {
      if (!lastRange) return std::nullopt;
      const int r0 = lastRange->start;
      const int r1 = lastRange->end;
      // The region ended: the corner is on the last line that still crossed it, at the end of
      // the range on the side the search was heading to.
      if (deltaX == 0) {
        // This is the last line that still crossed the region, one step back from the line that
        // failed.
        const int lastY = y - deltaY;
        int cornerX;
        // Picks the end of the range that lies on the side being searched. If the range straddles
        // the centre, an upward search takes r1 and a downward search takes r0: with range [40,
        // 60], centre 50 and deltaY < 0, cornerX = 60. A range wholly left of the centre gives r0,
        // and one starting at or right of the centre gives r1.
        if (r0 < centerX) {
          if (r1 > centerX) {
            cornerX = deltaY > 0 ? r0 : r1;
          } else {
            cornerX = r0;
          }
        } else {
          cornerX = r1;
        }
        return ResultPoint(static_cast<float>(cornerX), static_cast<float>(lastY));
      }
      const int lastX = x - deltaX;
      int cornerY;
      if (r0 < centerY) {
        if (r1 > centerY) {
          cornerY = deltaX < 0 ? r0 : r1;
        } else {
          cornerY = r0;
        }
      } else {
        cornerY = r1;
      }
      return ResultPoint(static_cast<float>(lastX), static_cast<float>(cornerY));
    }
    lastRange = range;
  }
  return std::nullopt;
}

// Grows a range outward from the middle of [minDim, maxDim), reading the row (horizontal) or
// column fixedDimension. White gaps of at most maxWhiteRun pixels are bridged.
std::optional<MonochromeRectangleDetector::Range> MonochromeRectangleDetector::blackWhiteRange(
    int fixedDimension, int maxWhiteRun, int minDim, int maxDim, bool horizontal) const {
  const auto pixel = [&](int i) {
    return horizontal ? isBlack(i, fixedDimension) : isBlack(fixedDimension, i);
  };
  const int center = (minDim + maxDim) / 2;

  // Toward minDim: black moves on; a white run is followed to its end and stops the scan at its
  // start when it reaches past minDim or is longer than maxWhiteRun.
  int start = center;
  while (start >= minDim) {
    if (pixel(start)) {
      start--;
    } else {
      const int whiteRunStart = start;
      do {
        start--;
      } while (start >= minDim && !pixel(start));
      const int whiteRunSize = whiteRunStart - start;
      // The scan stops here. start goes back to the gap's first white pixel, and the increment
      // after the loop moves it onto the black pixel beside it. For example, with black from 50
      // down to 45 and 25 white pixels below that, a maxWhiteRun of 20 gives start = 45.
      if (start < minDim || whiteRunSize > maxWhiteRun) {
        start = whiteRunStart;
        break;
      }
    }
  }
  // When black reaches minDim, the loop leaves start at minDim - 1, so the increment gives minDim.
  start++;

  // Toward maxDim, likewise.
  int end = center;
  while (end < maxDim) {
    if (pixel(end)) {
      end++;
    } else {
      const int whiteRunStart = end;
      do {
        end++;
      } while (end < maxDim && !pixel(end));
      const int whiteRunSize = end - whiteRunStart;
      if (end >= maxDim || whiteRunSize > maxWhiteRun) {
        end = whiteRunStart;
        break;
      }
    }
  }
  // When black reaches maxDim, end leaves the loop at maxDim and is brought back to maxDim - 1,
  // the last pixel inside.
  end--;

  // A range needs at least two pixels. A lone black pixel, or a white centre with no black in
  // reach, gives nullopt.
  if (end > start) return Range{start, end};
  return std::nullopt;
}

bool MonochromeRectangleDetector::isBlack(int x, int y) const {
  return x >= 0 && x < image_->Width() && y >= 0 && y < image_->Height() && image_->get(x, y);
}

}  // namespace Kodrin::Common::Detector
