// Result boxes and the test that two results are one printed symbol.
#include "kodrin/reader/ResultPositions.h"

#include <algorithm>
#include <cmath>

#include "kodrin/core/BitArray.h"
#include "kodrin/core/Checked.h"
#include "kodrin/image/BinaryBitmap.h"

namespace Kodrin::Multi {

// Starts the box at the first finite point and widens it for each later one; points (10,5) and
// (40,5) give minX 10, maxX 40 and height 0.
std::optional<PointBox> boxOf(const Result& result) {
  const auto& points = result.ResultPoints();
  // A result with no points list yields nullopt, as does a list holding only non-finite points.
  if (!points) return std::nullopt;
  std::optional<PointBox> box;
  for (const auto& p : *points) {
    if (!std::isfinite(p.X()) || !std::isfinite(p.Y())) continue;
    if (!box) {
      box = PointBox{p.X(), p.Y(), p.X(), p.Y()};
    } else {
      box->minX = std::min(box->minX, p.X());
      box->minY = std::min(box->minY, p.Y());
      box->maxX = std::max(box->maxX, p.X());
      box->maxY = std::max(box->maxY, p.Y());
    }
  }
  return box;
}

// Exactly one side must be under a pixel: a single point has both sides under one and counts as
// not linear, as does any box with real area.
bool isLinear(const PointBox& box) noexcept {
  // A linear reader reports points on the one row (or, turned, column) it read.
  return (box.height() < 1.0f) != (box.width() < 1.0f);
}

namespace {

// The length two intervals share, against the shorter one.
float sharedFraction(float aLo, float aHi, float bLo, float bHi) {
  // Negative when the intervals are disjoint; clamping the shorter length to 1 avoids dividing by
  // zero for a one-point line. Rows 0..100 and 60..200 share 40 of 100, which gives 0.4.
  const float shared = std::min(aHi, bHi) - std::max(aLo, bLo);
  const float shorter = std::max(1.0f, std::min(aHi - aLo, bHi - bLo));
  return shared / shorter;
}

int differences(const BitArray& a, const BitArray& b, int lo, int hi) {
  int count = 0;
  for (int x = lo; x <= hi; ++x) count += a.get(x) != b.get(x) ? 1 : 0;
  return count;
}

}  // namespace

bool barsContinue(BinaryBitmap& image, bool alongColumns, int fromLine, int toLine, int lo, int hi) {
  // The order of the two lines does not matter, and clamping keeps every read inside the image.
  if (fromLine > toLine) std::swap(fromLine, toLine);
  const int lines = alongColumns ? image.Width() : image.Height();
  const int positions = alongColumns ? image.Height() : image.Width();
  fromLine = std::clamp(fromLine, 0, lines - 1);
  toLine = std::clamp(toLine, 0, lines - 1);
  lo = std::clamp(lo, 0, positions - 1);
  hi = std::clamp(hi, 0, positions - 1);
  if (lines < 1 || positions < 1 || lo > hi) return false;
  // Positions 10..49 are 40, so up to 10 of them may change between neighbouring lines.
  const int allowed = (hi - lo + 1) / 4;

  if (!alongColumns) {
    BitArray previous(image.Width());
    BitArray current(image.Width());
    // A row that getBlackRow cannot give breaks the run.
    if (image.getBlackRow(fromLine, previous) == nullptr) return false;
    for (int y = fromLine + 1; y <= toLine; ++y) {
      if (image.getBlackRow(y, current) == nullptr) return false;
      if (differences(previous, current, lo, hi) > allowed) return false;
      // Swapping reuses both buffers; the row just read becomes the one the next row is compared
      // to.
      std::swap(previous, current);
    }
    return true;
  }

  // Columns come from the matrix; there is no per-column binarization.
  const auto matrix = image.BlackMatrix();
  if (!matrix) return false;
  // The same test by column, each pixel against the one in the column before; when both lines are
  // equal the loop does not run and the result is true.
  for (int x = fromLine + 1; x <= toLine; ++x) {
    int count = 0;
    for (int y = lo; y <= hi; ++y) count += matrix->get(x - 1, y) != matrix->get(x, y) ? 1 : 0;
    if (count > allowed) return false;
  }
  return true;
}

bool sameSymbol(const Result& a, const Result& b, BinaryBitmap& image) {
  const auto boxA = boxOf(a);
  const auto boxB = boxOf(b);
  if (!boxA || !boxB) return false;

  if (isLinear(*boxA) && isLinear(*boxB)) {
    const bool rowsA = boxA->height() < 1.0f;
    const bool rowsB = boxB->height() < 1.0f;
    // A row scan and a column scan are never one symbol.
    if (rowsA != rowsB) return false;
    if (rowsA) {
      if (sharedFraction(boxA->minX, boxA->maxX, boxB->minX, boxB->maxX) < 0.5f) return false;
      // The bars are compared only over the overlap of the two lines.
      const int lo = saturatingToInt(std::max(boxA->minX, boxB->minX));
      const int hi = saturatingToInt(std::min(boxA->maxX, boxB->maxX));
      return barsContinue(image, false, saturatingToInt(boxA->minY), saturatingToInt(boxB->minY), lo, hi);
    }
    if (sharedFraction(boxA->minY, boxA->maxY, boxB->minY, boxB->maxY) < 0.5f) return false;
    const int lo = saturatingToInt(std::max(boxA->minY, boxB->minY));
    const int hi = saturatingToInt(std::min(boxA->maxY, boxB->maxY));
    return barsContinue(image, true, saturatingToInt(boxA->minX), saturatingToInt(boxB->minX), lo, hi);
  }

  // Boxes grown a little, so that the line of a linear symbol has an area too.
  constexpr float grow = 2.0f;
  // The overlap of the boxes plus both grown margins, zero or negative when they lie further apart
  // than that; two 0..10 boxes give 14 by 14.
  const float w = std::min(boxA->maxX, boxB->maxX) - std::max(boxA->minX, boxB->minX) + 2 * grow;
  const float h = std::min(boxA->maxY, boxB->maxY) - std::max(boxA->minY, boxB->minY) + 2 * grow;
  // Written negated, so a NaN size also gives false.
  if (!(w > 0.0f && h > 0.0f)) return false;
  const float areaA = (boxA->width() + 2 * grow) * (boxA->height() + 2 * grow);
  const float areaB = (boxB->width() + 2 * grow) * (boxB->height() + 2 * grow);
  // Two equal 10 by 10 boxes share 196 of 196, well above the quarter needed.
  return w * h >= 0.25f * std::min(areaA, areaB);
}

bool appendIfNew(Results& results, std::shared_ptr<Result> result, BinaryBitmap& image) {
  if (!result) return false;
  // The first known result at the same place wins; null entries are skipped.
  for (const auto& known : results)
    if (known && sameSymbol(*known, *result, image)) return false;
  results.push_back(std::move(result));
  return true;
}

}  // namespace Kodrin::Multi
