// SlantedRows: the parallel scan lines of a grey image at an angle, sampled between pixels.
//
// A row of the image crosses a whole symbol only while the symbol is turned less than its bars'
// height allows (about 20 degrees for a common EAN-13); with the image turned by 90 degrees the
// rows cover the bands around 0 and 90 degrees. A symbol turned 30 to 60 degrees is crossed
// whole by lines running along it, which this class samples from the grey image without turning
// the image itself: only the lines asked for are read.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "kodrin/core/ResultPoint.h"

namespace Kodrin::OneD {

class SlantedRows {
 public:
  // The lines of a width x height grey image (row-major, `grey` holding at least width * height
  // values and outliving this object) that run at `degrees` clockwise from the image's rows
  // (y grows downwards). The lines are one pixel apart and sampled one pixel apart along them.
  // ArgumentException when the image is empty or `grey` too short.
  SlantedRows(std::span<const std::uint8_t> grey, int width, int height, double degrees);

  // The positions along a line (the frame's width) and the number of lines (its height): the
  // frame that the turned image's bounding box would be.
  int Width() const noexcept { return frameWidth_; }
  int Height() const noexcept { return frameHeight_; }

  // Line `line` (0 <= line < Height()): the positions [first, end) of it that lie in the image,
  // their grey levels in into[0 .. end - first), bilinear between pixels. {0, 0} for a line that
  // misses the image or lies outside the frame.
  std::pair<int, int> sample(int line, std::vector<std::uint8_t>& into) const;

  // Where position `along` of line `line` lies in the image.
  ResultPoint toImage(float along, float line) const noexcept;

 private:
  std::span<const std::uint8_t> grey_;
  int width_;
  int height_;
  // The unit step along a line and from a line to the next, in image coordinates.
  double alongX_, alongY_, acrossX_, acrossY_;
  // Position 0 of line 0 in image coordinates.
  double originX_, originY_;
  int frameWidth_;
  int frameHeight_;
};

}  // namespace Kodrin::OneD
