// The row-scanning frame of the linear readers and their run-length and variance helpers.
#include "kodrin/oned/OneDReader.h"

#include <algorithm>
#include <cstdlib>

#include "kodrin/core/Deadline.h"
#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"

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

  const int middle = height >> 1;
  const bool tryHarder = hints && hints->has(DecodeHintType::TRY_HARDER);
  const int rowStep = std::max(1, height >> (tryHarder ? 8 : 5));
  const int maxLines = tryHarder ? height : 15;

  for (int x = 0; x < maxLines; ++x) {
    if (deadlineReached(hints.get())) break;
    // Middle-out: middle, middle - step, middle + step, middle - 2 step, ...
    const int stepsAway = (x + 1) >> 1;
    const bool isAbove = (x & 1) == 0;
    const std::int64_t rowNumber64 = middle + std::int64_t{rowStep} * (isAbove ? stepsAway : -stepsAway);
    if (rowNumber64 < 0 || rowNumber64 >= height) break;
    const int rowNumber = static_cast<int>(rowNumber64);

    BitArray* row = image.getBlackRow(rowNumber, row_);
    if (row == nullptr) continue;  // too little contrast on this row

    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt == 1) {
        row->reverse();
        if (hints && hints->has(DecodeHintType::NEED_RESULT_POINT_CALLBACK)) hints = withoutPointCallback(hints);
      }
      auto result = decodeRow(rowNumber, *row, hints);
      if (!result) continue;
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

bool OneDReader::recordPattern(const BitArray& row, int start, std::span<int> counters) {
  return recordPattern(row, start, counters, static_cast<int>(counters.size()));
}

bool OneDReader::recordPattern(const BitArray& row, int start, std::span<int> counters, int numCounters) {
  if (numCounters < 1 || static_cast<std::size_t>(numCounters) > counters.size()) throw IndexOutOfRangeException();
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
