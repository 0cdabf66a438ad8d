// The row-scanning frame of the linear readers and their run-length and variance helpers.
#include "kodrin/oned/OneDReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Deadline.h"
#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GlobalHistogramBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"

namespace Kodrin::OneD {

namespace {

// The hints for the right-to-left attempts: the caller's map without its point callback, so that
// points are reported only for left-to-right scans. The caller's map itself is never modified.
DecodeHintsPtr withoutPointCallback(const DecodeHintsPtr& hints) {
  auto copy = std::make_shared<DecodeHints>();
  for (const auto& [key, value] : *hints)
    if (key != DecodeHintType::NEED_RESULT_POINT_CALLBACK) copy->set(key, value);
  return copy;
}

int storedOrientation(const Result& result) {
  const auto& metadata = result.ResultMetadata();
  if (!metadata) return -1;
  auto it = metadata->find(ResultMetadataType::ORIENTATION);
  if (it == metadata->end()) return -1;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : -1;
}

// Whether the row changes colour at least `wanted` times; counts a run at a time.
bool hasEdges(const BitArray& row, int wanted) {
  const int size = row.Size();
  if (size == 0) return wanted <= 0;
  bool black = row.get(0);
  int i = 0;
  for (int edges = 0; edges < wanted; ++edges) {
    i = black ? row.getNextUnset(i) : row.getNextSet(i);
    if (i >= size) return false;
    black = !black;
  }
  return true;
}

}  // namespace

std::shared_ptr<Result> OneDReader::decode(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  auto result = doDecode(image, hints);
  if (result || !hints) return result;

  if (!hints->has(DecodeHintType::TRY_HARDER) || hints->has(DecodeHintType::TRY_HARDER_WITHOUT_ROTATION) ||
      !image.RotateSupported())
    return nullptr;

  auto rotated = image.rotateCounterClockwise();
  result = doDecode(*rotated, hints);
  if (!result) return nullptr;

  const int stored = storedOrientation(*result);
  result->putMetadata(ResultMetadataType::ORIENTATION, stored < 0 ? 270 : (stored + 270) % 360);

  // Back to the unrotated image: (x, y) in the turned image is (turned height - y - 1, x) here.
  if (auto points = result->ResultPoints()) {
    const auto rotatedHeight = static_cast<float>(rotated->Height());
    for (auto& p : *points) p = ResultPoint(rotatedHeight - p.Y() - 1.0f, p.X());
    result->setResultPoints(std::move(points));
  }
  return result;
}

std::shared_ptr<Result> OneDReader::doDecode(BinaryBitmap& image, DecodeHintsPtr hints) {
  const int width = image.Width();
  const int height = image.Height();
  // An empty image has no row to scan (and no row can be built for it).
  if (width < 1 || height < 1) return nullptr;

  const bool tryHarder = hints && hints->has(DecodeHintType::TRY_HARDER);
  const int rowStep = std::max(1, height >> (tryHarder ? 8 : 5));
  const int maxLines = tryHarder ? height : 15;
  const RowSource binarized = [&image](int y, BitArray& into) { return image.getBlackRow(y, into); };
  if (auto result = scanRows(image, hints, rowStep, maxLines, binarized)) return result;
  if (!screensRowsAndResults()) return nullptr;

  // Nothing read: once more over the rows of the default search, each the average of
  // AVERAGED_ROWS lines, which evens out noise that breaks up the bars of a single line.
  const RowSource averaged = [this, &image](int y, BitArray& into) {
    return averagedBlackRow(image, y, into);
  };
  if (auto result = scanRows(image, hints, std::max(1, height >> 5), 15, averaged)) return result;

  // And once more letting EAN/UPC quiet zones be cut short by the image's edges: the guards, the
  // check digit and another row must still agree.
  setQuietZonesMayBeCut(true);
  auto result = scanRows(image, hints, std::max(1, height >> 5), 15, binarized);
  setQuietZonesMayBeCut(false);
  return result;
}

std::shared_ptr<Result> OneDReader::scanRows(BinaryBitmap& image, DecodeHintsPtr hints, int rowStep,
                                             int maxLines, const RowSource& rowAt) {
  const int width = image.Width();
  const int height = image.Height();
  const int middle = height >> 1;
  for (int x = 0; x < maxLines; ++x) {
    if (deadlineReached(hints.get())) break;
    // Middle-out: middle, middle - step, middle + step, middle - 2 step, ...
    const int stepsAway = (x + 1) >> 1;
    const bool isAbove = (x & 1) == 0;
    const std::int64_t rowNumber64 = middle + std::int64_t{rowStep} * (isAbove ? stepsAway : -stepsAway);
    if (rowNumber64 < 0 || rowNumber64 >= height) break;
    const int rowNumber = static_cast<int>(rowNumber64);

    BitArray* row = rowAt(rowNumber, row_);
    if (row == nullptr) continue;  // too little contrast on this row
    if (screensRowsAndResults() && !hasEdges(*row, MIN_ROW_EDGES))
      continue;  // too few bars for any symbology

    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt == 1) {
        row->reverse();
        if (hints && hints->has(DecodeHintType::NEED_RESULT_POINT_CALLBACK))
          hints = withoutPointCallback(hints);
      }
      auto result = decodeRow(rowNumber, *row, hints);
      if (!result) continue;
      if (screensRowsAndResults() && needsAnotherRow(result->BarcodeFormat()) &&
          !confirmedByAnotherRow(image, rowNumber, attempt == 1, *result, hints, rowAt))
        continue;
      if (attempt == 1) {
        // Found reading right to left: the symbol is upside down, and its ends were measured
        // on the reversed row.
        result->putMetadata(ResultMetadataType::ORIENTATION, 180);
        if (auto points = result->ResultPoints()) {
          const auto w = static_cast<float>(width);
          for (std::size_t i = 0; i < std::min<std::size_t>(2, points->size()); ++i)
            (*points)[i] = ResultPoint(w - (*points)[i].X() - 1.0f, (*points)[i].Y());
          result->setResultPoints(std::move(points));
        }
      }
      return result;
    }
  }
  return nullptr;
}

BitArray* OneDReader::averagedBlackRow(const BinaryBitmap& image, int y, BitArray& into) {
  const auto& source = image.Source();
  const int width = source->Width();
  const int height = source->Height();
  const int first = std::max(0, y - AVERAGED_ROWS / 2);
  const int last = std::min(height - 1, y + AVERAGED_ROWS / 2);
  sums_.assign(static_cast<std::size_t>(width), 0);
  for (int line = first; line <= last; ++line) {
    source->getRow(line, greyRow_);
    for (std::size_t x = 0; x < sums_.size(); ++x) sums_[x] += greyRow_[x];
  }
  const int lines = last - first + 1;
  averagedRow_.resize(static_cast<std::size_t>(width));
  for (std::size_t x = 0; x < sums_.size(); ++x)
    averagedRow_[x] = static_cast<std::uint8_t>((sums_[x] + lines / 2) / lines);
  // The row's own histogram sets its threshold, as for any row.
  GlobalHistogramBinarizer binarizer(std::make_shared<RGBLuminanceSource>(averagedRow_, width, 1, true));
  return binarizer.getBlackRow(0, into);
}

bool OneDReader::confirmedByAnotherRow(BinaryBitmap& image, int rowNumber, bool reversed, const Result& found,
                                       const DecodeHintsPtr& hints, const RowSource& rowAt) {
  // A printed barcode is tall: the rows above and below cross the same bars. A text read off one
  // row of a 2D symbol, a photo or printed text seldom repeats on another. The rows tried lie a
  // quarter, a half, one and two thirty-seconds of the symbol's width away (at least 2 pixels),
  // nearest first: near enough for a short or slanted symbol, far enough to leave the module
  // row of most matrix symbols.
  float symbolWidth = 0.0f;
  if (const auto& points = found.ResultPoints(); points && points->size() >= 2)
    symbolWidth = std::abs((*points)[1].X() - (*points)[0].X());
  const float unit = symbolWidth / 32.0f;
  const DecodeHintsPtr quietHints =
      hints && hints->has(DecodeHintType::NEED_RESULT_POINT_CALLBACK) ? withoutPointCallback(hints) : hints;
  bool anyRowInside = false;
  for (float quarters : {1.0f, -1.0f, 2.0f, -2.0f, 4.0f, -4.0f, 8.0f, -8.0f}) {
    const float offset = quarters * unit / 4.0f;
    const std::int64_t y =
        rowNumber + (std::abs(offset) < 2.0f ? (quarters > 0 ? 2 : -2) : saturatingToInt(offset));
    if (y < 0 || y >= image.Height()) continue;
    anyRowInside = true;
    BitArray* other = rowAt(static_cast<int>(y), confirmRow_);
    if (other == nullptr) continue;
    if (reversed) other->reverse();
    auto again = decodeRow(static_cast<int>(y), *other, quietHints);
    if (again && again->BarcodeFormat() == found.BarcodeFormat() && again->Text() == found.Text())
      return true;
  }
  // An image too low for another row (a single scanned line) has only the one reading.
  return !anyRowInside;
}

bool OneDReader::recordPattern(const BitArray& row, int start, std::span<int> counters) {
  return recordPattern(row, start, counters, static_cast<int>(counters.size()));
}

bool OneDReader::recordPattern(const BitArray& row, int start, std::span<int> counters, int numCounters) {
  if (numCounters < 1 || static_cast<std::size_t>(numCounters) > counters.size())
    throw IndexOutOfRangeException();
  std::fill_n(counters.begin(), numCounters, 0);
  const int end = row.Size();
  if (start >= end) return false;

  // Whole runs at a time: the next set or unset bit is found a word at a time.
  bool black = row.get(start);
  int i = start;
  for (int position = 0; position < numCounters; ++position) {
    const int next = std::min(end, black ? row.getNextUnset(i) : row.getNextSet(i));
    counters[static_cast<std::size_t>(position)] = next - i;
    // The row ended inside this run: only the last run may touch the row's end.
    if (next >= end) return position == numCounters - 1;
    i = next;
    black = !black;
  }
  return true;
}

bool OneDReader::recordPatternInReverse(const BitArray& row, int start, std::span<int> counters) {
  // Walk left until as many transitions as counters have been passed, then record forwards.
  auto transitionsLeft = static_cast<std::int64_t>(counters.size());
  bool last = row.get(start);
  while (start > 0 && transitionsLeft >= 0) {
    if (row.get(--start) != last) {
      --transitionsLeft;
      last = !last;
    }
  }
  if (transitionsLeft >= 0) return false;
  return recordPattern(row, start + 1, counters);
}

int OneDReader::patternMatchVariance(std::span<const int> counters, std::span<const int> pattern,
                                     int maxIndividualVariance) {
  if (pattern.size() < counters.size()) throw IndexOutOfRangeException();
  std::int64_t total = 0;
  std::int64_t patternLength = 0;
  for (std::size_t i = 0; i < counters.size(); ++i) {
    total += counters[i];
    patternLength += pattern[i];
  }
  // Less than one pixel per module cannot be measured reliably.
  if (total < patternLength || patternLength <= 0) return NO_MATCH;

  // Fixed point with 8 fractional bits, in 64 bits: total << 8 overflows 32 bits past 2^23 pixels.
  const std::int64_t unitBarWidth = (total << INTEGER_MATH_SHIFT) / patternLength;
  const std::int64_t maxVariance = (std::int64_t{maxIndividualVariance} * unitBarWidth) >> INTEGER_MATH_SHIFT;

  std::int64_t totalVariance = 0;
  for (std::size_t x = 0; x < counters.size(); ++x) {
    const std::int64_t counter = std::int64_t{counters[x]} << INTEGER_MATH_SHIFT;
    const std::int64_t scaledPattern = std::int64_t{pattern[x]} * unitBarWidth;
    const std::int64_t variance = counter > scaledPattern ? counter - scaledPattern : scaledPattern - counter;
    if (variance > maxVariance) return NO_MATCH;
    totalVariance += variance;
  }
  return static_cast<int>(std::min<std::int64_t>(totalVariance / total, NO_MATCH));
}

}  // namespace Kodrin::OneD
