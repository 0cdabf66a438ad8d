// Where a result lies in its image, and whether two results are one symbol seen twice.
//
// Several results per image are reported per printed instance: two identical labels side by side
// are two results, and one label found twice (from two scan rows, or again in a sub-image) is
// one. So duplicates are told apart by position, never by text.
#pragma once

#include <memory>
#include <optional>

#include "kodrin/core/Result.h"
#include "kodrin/reader/MultipleBarcodeReader.h"

namespace Kodrin {
class BinaryBitmap;
}

namespace Kodrin::Multi {

// The axis-aligned box the finite points of a result span.
struct PointBox {
  float minX, minY, maxX, maxY;
  float width() const noexcept { return maxX - minX; }
  float height() const noexcept { return maxY - minY; }
};

// The box of the finite points of `result` (non-finite points, which some readers may report for
// a point they could not place, are skipped); nullopt when it has none.
std::optional<PointBox> boxOf(const Result& result);

// Whether the box is a line along a row or a column: the points of a linear symbol's scan line.
bool isLinear(const PointBox& box) noexcept;

// Whether `a` and `b` mark the same printed symbol of `image`.
// - Two scan lines of linear symbols (along rows, or both along columns) are one symbol when they
//   share at least half of the shorter line's extent and the bars run on unbroken between them;
//   two identical labels stacked with white space between them stay two.
// - Otherwise the two boxes, grown by two pixels, must share at least a quarter of the smaller one.
// Results without finite points are never the same as anything.
bool sameSymbol(const Result& a, const Result& b, BinaryBitmap& image);

// Appends `result` unless `results` already holds the same symbol; true when appended.
bool appendIfNew(Results& results, std::shared_ptr<Result> result, BinaryBitmap& image);

// Whether the bars found between `fromLine` and `toLine` (rows, or columns when `alongColumns`)
// continue without a break over positions lo..hi: each line differs from its neighbour in at most
// a quarter of those positions. A line with too little contrast to binarize breaks the run.
bool barsContinue(BinaryBitmap& image, bool alongColumns, int fromLine, int toLine, int lo, int hi);

}  // namespace Kodrin::Multi
