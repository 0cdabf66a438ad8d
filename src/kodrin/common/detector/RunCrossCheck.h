// Building blocks of the detectors that find a target made of concentric runs (QR finder and
// alignment patterns, bull's-eyes): a pixel read without a range check for loops that have proven
// their coordinates inside the image, a cross-check that counts the runs through a point along
// any direction, and the centre of a pattern from where its last run ends.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "kodrin/core/BitMatrix.h"

namespace Kodrin::Common::Detector {

// The bit at (x, y) with no range check: only for coordinates the caller has proven inside the
// image (0 <= x < width, 0 <= y < height). Inlined into the scan loops, where BitMatrix::get's
// check would cost a branch per pixel.
inline bool pixelUnchecked(const BitMatrix& image, int x, int y) noexcept {
  return (image.Bits()[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.RowSize()) +
                       static_cast<std::size_t>(x >> 5)] >>
          (x & 31)) &
         1u;
}

// How long each run of a cross-check may grow: the run holding the start point, the runs before
// it and the runs after it. A run longer than its limit fails the check.
struct RunLimits {
  int centre = INT_MAX;
  int before = INT_MAX;
  int after = INT_MAX;
};

// Counts the runs of alternating colour on the line through (x, y) in steps of (dx, dy) into
// `counts` (an odd number of them): the middle entry is the run holding (x, y), of colour
// `centreDark` (a light start pixel counts nothing there when the centre should be dark), the
// entries before it are counted walking backwards from (x, y), those after it walking forwards.
// Returns the number of steps from (x, y) to the first pixel past the last run, or nullopt when
// (x, y) lies outside the image (or the step is zero), a run exceeds its limit, or the image's edge is
// reached before the outermost run on either side (an outermost run may end at the edge). Runs may come out
// empty; the caller's pattern test judges them.
inline std::optional<int> crossCheckRuns(const BitMatrix& image, int x, int y, int dx, int dy,
                                         bool centreDark, RunLimits limits, std::span<int> counts) {
  const int width = image.Width();
  const int height = image.Height();
  if (x < 0 || x >= width || y < 0 || y >= height || (dx == 0 && dy == 0) || counts.size() % 2 == 0)
    return std::nullopt;
  const std::size_t middle = counts.size() / 2;
  for (int& c : counts) c = 0;

  // How many pixels from (px, py) on, stepping by (sx, sy), lie inside the image: one count per
  // step instead of four comparisons.
  auto pixelsInside = [&](int px, int py, int sx, int sy) {
    if (px < 0 || px >= width || py < 0 || py >= height) return 0;
    int n = INT_MAX;
    if (sx != 0) n = std::min(n, (sx > 0 ? width - 1 - px : px) / std::abs(sx) + 1);
    if (sy != 0) n = std::min(n, (sy > 0 ? height - 1 - py : py) / std::abs(sy) + 1);
    return n;
  };
  // Walks from (px, py) by (sx, sy) over the runs middle, middle -/+ 1, ... to `outer`; false when
  // a run exceeds its limit or an inner run reaches the edge. `left` ends as the pixels not walked.
  // The walk moves a bit position through the rows' words: every pixel it reads lies inside a row,
  // so the position's word and bit are those of the pixel.
  const std::uint32_t* words = image.Bits().data();
  const std::int64_t rowBits = std::int64_t{image.RowSize()} * 32;
  auto walk = [&](int px, int py, int sx, int sy, int& left, std::size_t outer, bool forwards,
                  int outerLimit) {
    std::int64_t bit = py * rowBits + px;
    const std::int64_t step = sy * rowBits + sx;
    bool dark = centreDark;
    for (std::size_t r = middle;; forwards ? ++r : --r) {
      const int limit = r == middle ? limits.centre : outerLimit;
      int& count = counts[r];
      while (left > 0 && static_cast<bool>((words[bit >> 5] >> (bit & 31)) & 1u) == dark && count <= limit) {
        ++count;
        bit += step;
        --left;
      }
      if (count > limit) return false;
      if (r == outer) return true;
      if (left == 0) return false;
      dark = !dark;
    }
  };

  int backLeft = pixelsInside(x, y, -dx, -dy);
  if (!walk(x, y, -dx, -dy, backLeft, 0, false, limits.before)) return std::nullopt;
  // The centre run continues forwards from what the backward walk counted.
  const int forwardInside = pixelsInside(x + dx, y + dy, dx, dy);
  int forwardLeft = forwardInside;
  if (!walk(x + dx, y + dy, dx, dy, forwardLeft, counts.size() - 1, true, limits.after)) return std::nullopt;
  return 1 + forwardInside - forwardLeft;
}

// The centre of the middle run of a pattern whose last run ends just before `end` (a coordinate
// along the line the runs were counted on).
inline float centerFromEnd(std::span<const int> counts, int end) noexcept {
  const std::size_t middle = counts.size() / 2;
  std::int64_t after = 0;
  for (std::size_t i = middle + 1; i < counts.size(); ++i) after += counts[i];
  return static_cast<float>(end - after) - static_cast<float>(counts[middle]) / 2.0f;
}

}  // namespace Kodrin::Common::Detector
