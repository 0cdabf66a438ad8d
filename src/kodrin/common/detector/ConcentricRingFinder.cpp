// Row scan and column cross-check for concentric-ring targets.
#include "kodrin/common/detector/ConcentricRingFinder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "kodrin/common/detector/RunCrossCheck.h"

namespace Kodrin::Common::Detector {

namespace {

// The inner runs each within [0.5, 1.6] of their mean (binarization widens dark runs a little,
// blur more); the two outermost at least half of it, and longer when what lies beyond the target
// has their colour.
bool equalRuns(const int* lengths, int count, float& mean) {
  int total = 0;
  for (int i = 1; i < count - 1; i++) total += lengths[i];
  mean = static_cast<float>(total) / static_cast<float>(count - 2);
  for (int i = 1; i < count - 1; i++) {
    const float l = static_cast<float>(lengths[i]);
    if (l < 0.5f * mean || l > 1.6f * mean) return false;
  }
  return static_cast<float>(lengths[0]) >= 0.5f * mean &&
         static_cast<float>(lengths[count - 1]) >= 0.5f * mean;
}

// Whether the `count` pixels from (x, y) on in steps of (dx, dy) are all `dark` (or light) and
// inside the image.
bool colourFor(const BitMatrix& image, int x, int y, int dx, int dy, int count, bool dark) {
  for (int k = 0; k < count; k++, x += dx, y += dy)
    if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height() || image.get(x, y) != dark) return false;
  return true;
}

// Run lengths along the column through (x, y), `half` runs above and below the centre run (which
// must be dark and contain y); the centre y of the centre run, or -1. The outermost ring runs on
// into whatever lies beyond the target (an Aztec symbol's mode message and data, dark for modules
// on end), so it is only required to keep its colour (dark when `half` is even) for half a ring's
// width; the runs inside it are counted and held to equal widths.
int crossCheckColumn(const BitMatrix& image, int x, int y, int half, float rowMean,
                     std::vector<int>& lengths) {
  if (!image.get(x, y) || half < 2) return -1;
  const int inner = half - 1;
  const int runs = 2 * inner + 1;
  lengths.assign(static_cast<std::size_t>(runs), 0);
  const int maxRun = static_cast<int>(rowMean * 3.0f) + 2;
  const auto end = crossCheckRuns(image, x, y, 0, 1, true, {INT_MAX, maxRun, maxRun}, lengths);
  if (!end) return -1;
  int total = 0;
  for (int n : lengths) {
    if (n == 0) return -1;
    total += n;
  }
  const float mean = static_cast<float>(total) / static_cast<float>(runs);
  for (int n : lengths)
    if (static_cast<float>(n) < 0.5f * mean || static_cast<float>(n) > 1.6f * mean) return -1;
  // The centre run's last and first rows, and the ends of the counted runs.
  std::int64_t after = 0;
  for (int r = inner + 1; r < runs; r++) after += lengths[static_cast<std::size_t>(r)];
  const int bottom = static_cast<int>(y + *end - after - 1);
  const int top = bottom - lengths[static_cast<std::size_t>(inner)] + 1;
  std::int64_t before = 0;
  for (int r = 0; r < inner; r++) before += lengths[static_cast<std::size_t>(r)];
  const int ringWidth = std::max(1, static_cast<int>(0.5f * mean + 0.5f));
  const bool outerDark = half % 2 == 0;
  if (!colourFor(image, x, static_cast<int>(top - before - 1), 0, -1, ringWidth, outerDark) ||
      !colourFor(image, x, static_cast<int>(y + *end), 0, 1, ringWidth, outerDark))
    return -1;
  // A symbol seen at a slant crosses wider rings along one axis than the other, within reason.
  if (mean < 0.5f * rowMean || mean > 2.0f * rowMean) return -1;
  return (top + bottom) / 2;
}

// Whether the line through (x, y) in steps of (dx, dy) crosses `2 half + 1` equal runs, dark in
// the middle. A ring of width w is crossed in w steps along a diagonal seen square on, w / sqrt 2
// seen turned by 45 degrees, and a little more or less at a slant.
bool equalRunsAlong(const BitMatrix& image, int x, int y, int dx, int dy, int half, float rowMean,
                    std::vector<int>& lengths) {
  lengths.assign(static_cast<std::size_t>(2 * half + 1), 0);
  const int maxRun = static_cast<int>(rowMean * 3.0f) + 2;
  if (!crossCheckRuns(image, x, y, dx, dy, true, {maxRun, maxRun, maxRun}, lengths)) return false;
  for (int n : lengths)
    if (n == 0) return false;
  float mean = 0.0f;
  return equalRuns(lengths.data(), 2 * half + 1, mean) && mean >= 0.4f * rowMean && mean <= 2.0f * rowMean;
}

}  // namespace

std::vector<RingCenter> ConcentricRingFinder::find(const BitMatrix& image, int runs, int rowStep,
                                                   bool diagonals) {
  std::vector<RingCenter> centers;
  if (runs < 5 || runs % 2 == 0 || rowStep < 1) return centers;
  const int width = image.Width();
  const int height = image.Height();
  const int half = runs / 2;
  std::vector<int> starts;  // start of each run in the row, and the row's end
  std::vector<int> lengths;
  std::vector<int> columnLengths;
  BitArray row(std::max(1, width));

  for (int y = 0; y < height; y += rowStep) {
    image.getRow(y, row);
    starts.clear();
    starts.push_back(0);
    bool dark = row.get(0);
    const std::size_t firstDark = dark ? 0 : 1;  // index of the first dark run
    for (int x = 0; x < width;) {
      const int next = dark ? row.getNextUnset(x) : row.getNextSet(x);
      if (next >= width) break;
      starts.push_back(next);
      x = next;
      dark = !dark;
    }
    starts.push_back(width);
    const std::size_t runCount = starts.size() - 1;
    lengths.resize(runCount);
    for (std::size_t i = 0; i < runCount; i++) lengths[i] = starts[i + 1] - starts[i];

    // Windows step two runs at a time from the first one whose middle run is dark.
    const std::size_t firstStart = (firstDark + static_cast<std::size_t>(half % 2)) % 2;
    for (std::size_t i = firstStart; i + static_cast<std::size_t>(runs) <= runCount; i += 2) {
      // The outermost runs touch the image edge in a row that starts or ends inside them.
      if (i == 0 || i + static_cast<std::size_t>(runs) == runCount) continue;
      float mean = 0.0f;
      if (!equalRuns(&lengths[i], runs, mean)) continue;
      const std::size_t middle = i + static_cast<std::size_t>(half);
      const int cx = (starts[middle] + starts[middle + 1] - 1) / 2;
      const int cy = crossCheckColumn(image, cx, y, half, mean, columnLengths);
      if (cy < 0) continue;
      if (diagonals && !(equalRunsAlong(image, cx, cy, 1, 1, half, mean, columnLengths) &&
                         equalRunsAlong(image, cx, cy, 1, -1, half, mean, columnLengths)))
        continue;

      const auto near = std::find_if(centers.begin(), centers.end(), [&](const RingCenter& c) {
        return std::abs(c.x - cx) <= static_cast<int>(mean * 2.0f) + 1 &&
               std::abs(c.y - cy) <= static_cast<int>(mean * 2.0f) + 1;
      });
      if (near != centers.end()) {
        // The rounded mean of the hits keeps the centre in the middle of the dark module.
        near->hits++;
        near->sumX += cx;
        near->sumY += cy;
        near->x = static_cast<int>((near->sumX + near->hits / 2) / near->hits);
        near->y = static_cast<int>((near->sumY + near->hits / 2) / near->hits);
      } else if (centers.size() < 4 * MAX_CANDIDATES) {
        centers.push_back({cx, cy, mean, 1, cx, cy});
      }
    }
  }
  std::stable_sort(centers.begin(), centers.end(),
                   [](const RingCenter& a, const RingCenter& b) { return a.hits > b.hits; });
  if (centers.size() > MAX_CANDIDATES) centers.resize(MAX_CANDIDATES);
  return centers;
}

}  // namespace Kodrin::Common::Detector
