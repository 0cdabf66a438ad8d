// The row-scanning frame of the linear readers (one symbol, or every symbol on the scan rows) and
// their run-length and variance helpers.
#include "kodrin/oned/OneDReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Deadline.h"
#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GlobalHistogramBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/oned/UPCEANReader.h"
#include "kodrin/reader/ResultPositions.h"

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
  const int* value = result.metadata<int>(ResultMetadataType::ORIENTATION);
  return value ? *value : -1;
}

// One read of a symbol on one row: its result and the columns it spans.
struct Sighting {
  std::shared_ptr<Result> result;
  float lo, hi;
  int row;
  bool reversed;
};

// The sightings of one printed symbol, row after row.
struct Track {
  std::vector<Sighting> sightings;
  int lastRow;
  float lo, hi;
};

// Clears bits [start, end) of `row`: the symbol found there is not found again, and the search
// along the row goes on for the symbols on either side of it.
void clearSpan(BitArray& row, int start, int end) {
  // Word by word: set(i, false) leaves a bit set, as the bit containers do by design.
  auto& words = row.Array();
  for (int i = std::max(0, start); i < std::min(end, row.Size()); ++i)
    words[static_cast<std::size_t>(i >> 5)] &= ~(std::uint32_t{1} << (i & 31));
}

// The wide light gaps of a row, [start, end) each: at least six times the median run (and 8
// pixels), wider than most spaces inside a symbol, narrower than a quiet zone.
std::vector<std::pair<int, int>> wideGapsOf(const BitArray& row) {
  std::vector<std::pair<int, int>> wideGaps;
  const int size = row.Size();
  int x = row.getNextSet(0);
  if (x >= size) return wideGaps;
  std::vector<int> lengths;
  std::vector<std::pair<int, int>> gaps;  // light runs between dark ones
  while (x < size) {
    const int darkEnd = std::min(size, row.getNextUnset(x));
    lengths.push_back(darkEnd - x);
    const int next = std::min(size, row.getNextSet(darkEnd));
    if (next >= size) break;
    lengths.push_back(next - darkEnd);
    gaps.emplace_back(darkEnd, next);
    x = next;
  }
  auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
  std::nth_element(lengths.begin(), middle, lengths.end());
  const int wide = std::max(8, 6 * *middle);
  for (const auto& gap : gaps)
    if (gap.second - gap.first >= wide) wideGaps.push_back(gap);
  return wideGaps;
}

// The stretches of a row between wide light gaps, each with half of the gaps around it: the
// places single symbols can stand.
std::vector<std::pair<int, int>> stretchesOf(const BitArray& row) {
  std::vector<std::pair<int, int>> stretches;
  if (row.getNextSet(0) >= row.Size()) return stretches;
  int from = 0;
  for (const auto& [gapStart, gapEnd] : wideGapsOf(row)) {
    const int split = gapStart + (gapEnd - gapStart) / 2;
    stretches.emplace_back(from, split);
    from = split;
  }
  stretches.emplace_back(from, row.Size());
  // One stretch is the whole row, read already.
  if (stretches.size() == 1) stretches.clear();
  return stretches;
}

bool overlapHalf(float aLo, float aHi, float bLo, float bHi) {
  const float shared = std::min(aHi, bHi) - std::max(aLo, bLo);
  return shared >= 0.5f * std::max(1.0f, std::min(aHi - aLo, bHi - bLo));
}

bool sameRead(const Result& a, const Result& b) {
  return a.BarcodeFormat() == b.BarcodeFormat() && a.Text() == b.Text();
}

// The track's result: the text most of its sightings read (the earliest on a tie), with the
// points of the middle one of those sightings.
std::shared_ptr<Result> resultOf(const Track& track) {
  std::size_t best = 0;
  std::size_t bestVotes = 0;
  for (std::size_t i = 0; i < track.sightings.size(); ++i) {
    std::size_t votes = 0;
    for (const auto& other : track.sightings)
      votes += sameRead(*track.sightings[i].result, *other.result) ? 1 : 0;
    if (votes > bestVotes) {
      best = i;
      bestVotes = votes;
    }
  }
  std::vector<std::size_t> agreeing;
  for (std::size_t i = 0; i < track.sightings.size(); ++i)
    if (sameRead(*track.sightings[best].result, *track.sightings[i].result)) agreeing.push_back(i);
  return track.sightings[agreeing[agreeing.size() / 2]].result;
}

// How far (in pixels) a row must lie from another to confirm its read: 2 pixels, and for an
// EAN/UPC a module and a half, its module following from the distance of its guards' middles. A
// nearer row can lie in the same module row of a matrix symbol whose modules are a little smaller,
// and a short EAN/UPC's one digit of check passes there one time in ten (a UPC-E across the top
// rows of a wide Data Matrix). A printed EAN/UPC is many modules tall. `scale` is the row
// positions to a pixel.
float nearestConfirmingRow(const Result& found, int scale) {
  const auto& points = found.ResultPoints();
  if (!points || points->size() < 2) return 2.0f;
  const float width = std::abs((*points)[1].X() - (*points)[0].X()) / static_cast<float>(scale);
  switch (found.BarcodeFormat()) {
    case BarcodeFormat::EAN_13:
    case BarcodeFormat::UPC_A:
      return std::max(2.0f, 1.5f * width / 92.0f);
    case BarcodeFormat::EAN_8:
      return std::max(2.0f, 1.5f * width / 64.0f);
    case BarcodeFormat::UPC_E:
      return std::max(2.0f, 1.5f * width / 46.5f);
    default:
      return 2.0f;
  }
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

// Bar, space, bar from `side` into the row (step +1 from the left side, -1 from the right); zeros
// past the row's end.
std::array<int, 3> runsFrom(const BitArray& row, int side, int step) {
  std::array<int, 3> runs{};
  int x = side;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const bool dark = r % 2 == 0;
    while (x >= 0 && x < row.Size() && row.get(x) == dark) {
      ++runs[r];
      x += step;
    }
  }
  return runs;
}

// Whether an EAN/UPC read on a row set inside a white margin keeps its guards whole where it meets
// the image's sides, at row positions `left` and `right`. A picture drawn without a quiet zone
// starts with the guard's one-module bar; a symbol cut by the image's side starts with whatever
// part of a bar the cut left, and its digits can then pass for a shorter symbol. The bar at the side
// must be as wide as the guard's other bar (within a pixel and a fifth).
bool guardsWholeAtTheSides(const BitArray& row, int left, int right, const Result& found) {
  const auto& points = found.ResultPoints();
  if (!points || points->size() < 2) return false;
  // The row is read left to right: the start guard is the left one.
  const float start = (*points)[0].X();
  const float end = (*points)[1].X();
  if (found.BarcodeFormat() == BarcodeFormat::UPC_E && UPCEANReader::mayBeACutEan13(*found.Text())) {
    // Its end guard and quiet zone must lie whole inside the image: 3 of its 51 modules past the
    // end guard's middle, and 6 of white.
    const float module = (end - start) / 46.5f;
    if (static_cast<float>(right) - end < 9.0f * module) return false;
  }
  for (const auto& [side, step, guardMiddle] : {std::tuple{left, 1, start}, std::tuple{right, -1, end}}) {
    if (!row.get(side)) continue;  // white there: a quiet zone, however short
    const auto runs = runsFrom(row, side, step);
    const int guard = runs[0] + runs[1] + runs[2];
    // The guard at this side is the read symbol's own (and not an add-on's digits or a bar beside
    // the symbol) when its middle lies within the three runs (a UPC-E's end guard is six).
    const int within = found.BarcodeFormat() == BarcodeFormat::UPC_E && step < 0 ? 2 * guard : guard;
    if (std::abs(guardMiddle - static_cast<float>(side)) > static_cast<float>(within)) continue;
    if (std::abs(runs[0] - runs[2]) > 1 + runs[2] / 5) return false;
  }
  return true;
}

// Whether a read of a row set inside a white margin counts. Code 128, Code 39, Code 93 and Codabar
// start and stop with characters that stand nowhere else in a symbol, so a symbol cut by the
// image's side leaves no stop to read. An EAN/UPC's guards stand inside it as well (its middle guard
// and the bars around it), so its guards at the sides must be whole. ITF's end pattern is two bars
// a digit pair can end with, and an ITF is not read so.
bool countsInsideAMargin(const BitArray& row, int left, int right, const Result& found) {
  switch (found.BarcodeFormat()) {
    case BarcodeFormat::CODE_128:
    case BarcodeFormat::CODE_39:
    case BarcodeFormat::CODE_93:
    case BarcodeFormat::CODABAR:
      return true;
    case BarcodeFormat::EAN_13:
    case BarcodeFormat::EAN_8:
    case BarcodeFormat::UPC_A:
    case BarcodeFormat::UPC_E:
      return guardsWholeAtTheSides(row, left, right, found);
    default:
      return false;
  }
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

  // Sized for this image: a row kept from a wider image would map points with the wrong width.
  if (row_.Size() != width) row_ = BitArray(width);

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
  if (result) return result;

  // Renderers that leave the quiet zone to the page draw a symbol's first bar in the image's first
  // column, where the readers find no quiet zone (and the binarizer leaves the first and last
  // pixels light), or where a sliver of white is less than they ask for. Rows with a bar near a
  // side are read again
  // inside a white margin wider than the start or stop pattern of any symbol the row holds whole
  // (an eighth of the row). What is read so must show it is not a piece of a symbol cut by the
  // side, and another row must agree.
  const int marginWords = (width / 8 + 31) / 32 + 1;
  const RowSource margined = [this, &image, marginWords](int y, BitArray& into) {
    return marginedBlackRow(image, y, into, marginWords);
  };
  if (auto found =
          scanRows(image, hints, std::max(1, height >> 5), 15, margined, {.margin = 32 * marginWords}))
    return found;

  // Still nothing: a symbol on a busy background. A reader takes the first start pattern with a
  // quiet zone before it, and on a textured or printed background that is often a chance pattern
  // of the background, after which the reader gives up on the row. The row is read again from
  // each wide light gap on, the background before the gap cleared.
  if (auto found = scanRows(image, hints, std::max(1, height >> 5), 15, binarized, {.afterGaps = true}))
    return found;

  // Last, bars of one or two pixels: binarizing whole pixels makes a 1.5-pixel module one or two
  // pixels wide, an error no pattern tolerance absorbs. The row interpolated between pixels
  // places each edge where the grey level crosses the threshold, to a fraction of a pixel.
  const RowSource interpolated = [this, &image](int y, BitArray& into) {
    return interpolatedBlackRow(image, y, into);
  };
  if (auto found =
          scanRows(image, hints, std::max(1, height >> 5), 15, interpolated, {.scale = INTERPOLATION}))
    return found;

  // And last, rows whose bars no single threshold separates from the spaces: light falling off
  // across the symbol, or blur that leaves a narrow space between two bars darker than a wide bar
  // on the light side. Each edge is found where the grey level changes most, however far it
  // changes, and placed to a fraction of a pixel.
  const RowSource edges = [this, &image](int y, BitArray& into) { return edgeBlackRow(image, y, into); };
  return scanRows(image, hints, std::max(1, height >> 5), 15, edges, {.scale = INTERPOLATION});
}

std::shared_ptr<Result> OneDReader::scanRows(BinaryBitmap& image, DecodeHintsPtr hints, int rowStep,
                                             int maxLines, const RowSource& rowAt, RowReading reading) {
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
      auto result =
          reading.afterGaps ? decodeAfterGaps(rowNumber, *row, hints) : decodeRow(rowNumber, *row, hints);
      if (!result) continue;
      if (reading.margin > 0 &&
          !countsInsideAMargin(*row, reading.margin, row->Size() - 1 - reading.margin, *result))
        continue;
      if (screensRowsAndResults() && needsAnotherRow(result->BarcodeFormat())) {
        bool confirmed = false;
        if (reading.afterGaps) {
          // The rows above and below are cut to the symbol and its quiet zones as well: the
          // background that hid it on this row hides it there too.
          const auto box = Multi::boxOf(*result);
          if (box) {
            const float rowEnd = static_cast<float>(row->Size()) - 1.0f;
            const float lo = attempt == 1 ? rowEnd - box->maxX : box->minX;
            const float hi = attempt == 1 ? rowEnd - box->minX : box->maxX;
            const float margin = 0.15f * (hi - lo) + 4.0f;
            const int from = saturatingToInt(std::floor(lo - margin));
            const int to = saturatingToInt(std::ceil(hi + margin)) + 1;
            const RowSource cut = [&rowAt, from, to](int y, BitArray& into) -> BitArray* {
              BitArray* line = rowAt(y, into);
              if (line == nullptr) return nullptr;
              clearSpan(*line, 0, from);
              clearSpan(*line, to, line->Size());
              return line;
            };
            confirmed =
                confirmedByAnotherRow(image, rowNumber, attempt == 1, *result, hints, cut, reading.scale);
          }
        } else {
          confirmed =
              confirmedByAnotherRow(image, rowNumber, attempt == 1, *result, hints, rowAt, reading.scale);
        }
        if (!confirmed ||
            !believableWhenTilted(image, rowNumber, attempt == 1, *result, rowAt, reading.scale))
          continue;
      }
      if (attempt == 1) {
        // Found reading right to left: the symbol is upside down, and its ends were measured
        // on the reversed row.
        result->putMetadata(ResultMetadataType::ORIENTATION, 180);
        if (auto points = result->ResultPoints()) {
          const auto w = static_cast<float>(row->Size());
          for (std::size_t i = 0; i < std::min<std::size_t>(2, points->size()); ++i)
            (*points)[i] = ResultPoint(w - (*points)[i].X() - 1.0f, (*points)[i].Y());
          result->setResultPoints(std::move(points));
        }
      }
      if (reading.scale > 1 || reading.margin > 0) {
        // Positions along an interpolated row are in fractions of a pixel, and a margined row's
        // start lies left of the image.
        if (auto points = result->ResultPoints()) {
          const auto scale = static_cast<float>(reading.scale);
          const auto margin = static_cast<float>(reading.margin);
          for (auto& p : *points) p = ResultPoint(p.X() / scale - margin, p.Y());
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

std::shared_ptr<Result> OneDReader::decodeAfterGaps(int rowNumber, const BitArray& row,
                                                    const DecodeHintsPtr& hints) {
  auto gaps = wideGapsOf(row);
  if (gaps.size() > MAX_GAPS_TRIED) {
    // A quiet zone is among the widest gaps of its row; a busy background has many narrow ones.
    std::nth_element(gaps.begin(), gaps.begin() + MAX_GAPS_TRIED - 1, gaps.end(),
                     [](const auto& a, const auto& b) { return a.second - a.first > b.second - b.first; });
    gaps.resize(MAX_GAPS_TRIED);
    std::sort(gaps.begin(), gaps.end());
  }
  for (const auto& [gapStart, gapEnd] : gaps) {
    // Cleared up to the gap, save the last pixel of the bar before it: a reader sees the gap as
    // wide as it is, not widened by the cleared stretch.
    piece_ = row;
    clearSpan(piece_, 0, gapStart - 1);
    if (!hasEdges(piece_, MIN_ROW_EDGES)) break;  // too few bars left for any symbology
    if (auto result = decodeRow(rowNumber, piece_, hints)) return result;
  }
  return nullptr;
}

BitArray* OneDReader::marginedBlackRow(const BinaryBitmap& image, int y, BitArray& into, int marginWords) {
  const int width = image.Width();
  if (unmarginedRow_.Size() != width) unmarginedRow_ = BitArray(width);
  if (width < 3) return nullptr;
  BitArray* line = image.getBlackRow(y, unmarginedRow_);
  if (line == nullptr) return nullptr;
  // The binarizer's sharpening leaves a row's first and last pixels light. Here each is dark when
  // it lies below the middle of the darkest and lightest of the EDGE_PIXELS pixels at its end,
  // so that a bar drawn in the first column keeps its width.
  const std::vector<std::uint8_t>& grey = image.Source()->getRow(y, greyRow_);
  if (grey.size() < static_cast<std::size_t>(width)) return nullptr;
  const auto darkAt = [&grey, width](int from) {
    const auto first = grey.begin() + std::min(from, std::max(0, width - EDGE_PIXELS));
    const auto [lo, hi] = std::minmax_element(first, first + std::min(width, EDGE_PIXELS));
    return *hi - *lo >= MIN_EDGE_STEP && 2 * grey[static_cast<std::size_t>(from)] < *lo + *hi;
  };
  if (darkAt(0)) line->set(0);
  if (darkAt(width - 1)) line->set(width - 1);
  // A row with EDGE_PIXELS of light at both ends was read as it is.
  if (line->getNextSet(0) >= std::min(width, EDGE_PIXELS) &&
      line->isRange(std::max(0, width - EDGE_PIXELS), width, false))
    return nullptr;
  const std::int64_t size = std::int64_t{width} + 64 * std::int64_t{marginWords};
  if (size > MAX_ELEMENTS) return nullptr;
  if (into.Size() != size) into = BitArray(static_cast<int>(size));
  auto& words = into.Array();
  std::fill(words.begin(), words.end(), 0u);
  const auto& from = line->Array();
  const auto offset = static_cast<std::size_t>(marginWords);
  for (std::size_t i = 0; i < from.size() && offset + i < words.size(); ++i) words[offset + i] = from[i];
  // The last word's bits past the row are white.
  if (const int used = width & 31; used != 0)
    words[offset + static_cast<std::size_t>((width - 1) >> 5)] &= (std::uint32_t{1} << used) - 1u;
  return &into;
}

BitArray* OneDReader::interpolatedBlackRow(const BinaryBitmap& image, int y, BitArray& into) {
  const auto& source = image.Source();
  const int width = source->Width();
  if (width < 2 || std::int64_t{width} * INTERPOLATION > MAX_ELEMENTS) return nullptr;
  const std::vector<std::uint8_t>& grey = source->getRow(y, greyRow_);
  if (grey.size() < static_cast<std::size_t>(width)) return nullptr;
  // Linear between pixel centres, sample k of pixel x standing at x + k / INTERPOLATION; the last
  // pixel is repeated.
  interpolatedRow_.resize(static_cast<std::size_t>(width) * INTERPOLATION);
  for (std::size_t x = 0; x + 1 < static_cast<std::size_t>(width); ++x)
    for (int k = 0; k < INTERPOLATION; ++k)
      interpolatedRow_[x * INTERPOLATION + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(
          (grey[x] * (INTERPOLATION - k) + grey[x + 1] * k + INTERPOLATION / 2) / INTERPOLATION);
  std::fill(interpolatedRow_.end() - INTERPOLATION, interpolatedRow_.end(),
            grey[static_cast<std::size_t>(width) - 1]);
  // Thresholded by its own histogram, as any row is.
  GlobalHistogramBinarizer binarizer(
      std::make_shared<RGBLuminanceSource>(interpolatedRow_, width * INTERPOLATION, 1, true));
  return binarizer.getBlackRow(0, into);
}

BitArray* OneDReader::edgeBlackRow(const BinaryBitmap& image, int y, BitArray& into) {
  const auto& source = image.Source();
  const int width = source->Width();
  if (width < 3 || std::int64_t{width} * INTERPOLATION > MAX_ELEMENTS) return nullptr;
  const std::vector<std::uint8_t>& grey = source->getRow(y, greyRow_);
  if (grey.size() < static_cast<std::size_t>(width)) return nullptr;
  const auto n = static_cast<std::size_t>(width) - 1;

  // The steps between neighbouring pixels; step x lies at x + 0.5.
  steps_.resize(n);
  for (std::size_t x = 0; x < n; ++x) steps_[x] = grey[x + 1] - grey[x];
  // An edge rises above the noise of the row: four times its median step, within limits that
  // keep a clean row's faint shading out and a noisy row's bars in.
  magnitudes_.resize(n);
  for (std::size_t x = 0; x < n; ++x) magnitudes_[x] = std::abs(steps_[x]);
  auto middle = magnitudes_.begin() + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(magnitudes_.begin(), middle, magnitudes_.end());
  const int median = *middle;
  // A blurred row's narrow bars change far less than its wide ones: a third of the steps of the
  // wide bars (the 95th percentile) is enough, where that is below the noise bound.
  auto high = magnitudes_.begin() + static_cast<std::ptrdiff_t>(n * 19 / 20);
  std::nth_element(middle, high, magnitudes_.end());
  const int strong = std::clamp(std::min(4 * median, *high / 3), MIN_EDGE_STEP, 4 * MIN_EDGE_STEP);

  const int size = width * INTERPOLATION;
  if (into.Size() != size)
    into = BitArray(size);
  else
    into.clear();
  // An edge is a run of steps of one sign, each at least half `strong` and one at least
  // `strong`, placed at the centroid of its steps. Light to dark starts a bar, dark to light ends
  // it; a second edge of the same sign (a narrow space or bar blurred away) changes nothing.
  bool dark = false;
  bool any = false;
  int barStart = 0;
  for (std::size_t x = 0; x < n;) {
    const int sign = steps_[x] < 0 ? -1 : 1;
    if (2 * std::abs(steps_[x]) < strong) {
      ++x;
      continue;
    }
    double weighted = 0, total = 0;
    int peak = 0;
    for (; x < n && 2 * std::abs(steps_[x]) >= strong && (steps_[x] < 0 ? -1 : 1) == sign; ++x) {
      const int m = std::abs(steps_[x]);
      weighted += (static_cast<double>(x) + 0.5) * m;
      total += m;
      peak = std::max(peak, m);
    }
    if (peak < strong) continue;
    const int at = std::clamp(static_cast<int>(std::lround(weighted / total * INTERPOLATION)), 0, size);
    if (sign < 0 && !dark) {
      dark = true;
      barStart = at;
    } else if (sign > 0 && dark) {
      dark = false;
      if (at > barStart) into.setRange(barStart, at);
      any = true;
    }
  }
  if (dark && size > barStart) into.setRange(barStart, size);
  return any ? &into : nullptr;
}

bool OneDReader::confirmedByAnotherRow(BinaryBitmap& image, int rowNumber, bool reversed, const Result& found,
                                       const DecodeHintsPtr& hints, const RowSource& rowAt, int scale) {
  // A printed barcode is tall: the rows above and below cross the same bars. A text read off one
  // row of a 2D symbol, a photo or printed text seldom repeats on another. The rows tried lie a
  // quarter, a half, one and two thirty-seconds of the symbol's width away (at least 2 pixels),
  // nearest first: near enough for a short or slanted symbol, far enough to leave the module
  // row of most matrix symbols.
  float symbolWidth = 0.0f;
  if (const auto& points = found.ResultPoints(); points && points->size() >= 2)
    symbolWidth = std::abs((*points)[1].X() - (*points)[0].X());
  const float unit = symbolWidth / static_cast<float>(scale) / 32.0f;
  const float nearest = nearestConfirmingRow(found, scale);
  const DecodeHintsPtr quietHints =
      hints && hints->has(DecodeHintType::NEED_RESULT_POINT_CALLBACK) ? withoutPointCallback(hints) : hints;
  bool anyRowInside = false;
  for (float quarters : {1.0f, -1.0f, 2.0f, -2.0f, 4.0f, -4.0f, 8.0f, -8.0f}) {
    const float offset = quarters * unit / 4.0f;
    const std::int64_t y =
        rowNumber +
        saturatingToInt(std::abs(offset) < nearest ? std::ceil(quarters > 0 ? nearest : -nearest) : offset);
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

bool OneDReader::believableWhenTilted(BinaryBitmap& image, int rowNumber, bool reversed, const Result& found,
                                      const RowSource& rowAt, int scale) {
  const auto& points = found.ResultPoints();
  if (!points || points->size() < 2) return true;
  float lo = (*points)[0].X(), hi = lo;
  for (const auto& p : *points) {
    lo = std::min(lo, p.X());
    hi = std::max(hi, p.X());
  }
  // This row and others, as the read saw them (reversed for a right-to-left read).
  auto rowOf = [&](int y, BitArray& into) -> BitArray* {
    if (y < 0 || y >= image.Height()) return nullptr;
    BitArray* other = rowAt(y, into);
    if (other != nullptr && reversed) other->reverse();
    return other;
  };
  if (rowOf(rowNumber, tiltRow_) == nullptr) return true;
  const BitArray& row = tiltRow_;
  const int size = row.Size();
  const int from = std::clamp(saturatingToInt(std::floor(lo)), 0, size);
  const int to = std::clamp(saturatingToInt(std::ceil(hi)) + 1, 0, size);
  if (to - from < 16) return true;

  // The module: a quarter of the runs across the symbol are at most this long, and every
  // symbology here has at least that share of one-module (narrow) runs.
  std::vector<int> runs;
  for (int x = from; x < to;) {
    const int next = std::min(to, row.get(x) ? row.getNextUnset(x) : row.getNextSet(x));
    runs.push_back(next - x);
    x = next;
  }
  auto quarter = runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 4);
  std::nth_element(runs.begin(), quarter, runs.end());
  const int module = std::max(1, *quarter);

  // The tilt of the bars, in row positions per image row: the shift that best lays the rows
  // TILT_ROWS above and below onto this one across the symbol.
  const int reach = 2 * TILT_ROWS * scale;
  auto shiftTo = [&](int dy) -> std::optional<int> {
    if (rowOf(rowNumber + dy, otherRow_) == nullptr) return std::nullopt;
    int best = 0, bestAgreeing = -1;
    for (int shift = -reach; shift <= reach; ++shift) {
      int agreeing = 0;
      for (int x = std::max(from, -shift); x < std::min(to, size - shift); ++x)
        agreeing += row.get(x) == otherRow_.get(x + shift) ? 1 : 0;
      if (agreeing > bestAgreeing) {
        bestAgreeing = agreeing;
        best = shift;
      }
    }
    return best;
  };
  const auto below = shiftTo(TILT_ROWS);
  const auto above = shiftTo(-TILT_ROWS);
  if (!below && !above) return true;
  const float tilt = below && above ? static_cast<float>(*below - *above) / (2.0f * TILT_ROWS)
                     : below        ? static_cast<float>(*below) / TILT_ROWS
                                    : -static_cast<float>(*above) / TILT_ROWS;
  // Bars within 20 degrees of upright: the symbology's own checks stand.
  if (std::abs(tilt) < 0.36f * static_cast<float>(scale)) return true;

  // Turned further, a row can cross the bars of a symbol diagonally, or leave a symbol through
  // its top or bottom edge: what it reads there passes the checks of one row. Each end of the
  // read (its last bar, within three and a half modules of its outer point) must be followed by
  // five modules of light: all light on this row, and mostly light along the bars on the rows
  // around, which the bars of a symbol left through its edge reach into.
  const int firstDark = row.getNextSet(from);
  int lastDark = to - 1;
  while (lastDark > from && !row.get(lastDark)) --lastDark;
  if (firstDark >= to || lastDark <= firstDark) return true;
  // The outer points may stand inside a guard (EAN/UPC's are its middle): its bars are taken in.
  auto outer = [&](int x, int step) {
    int last = x;
    for (int light = 0, i = x + step; i >= 0 && i < size; i += step) {
      if (row.get(i)) {
        last = i;
        light = 0;
      } else if (++light >= 3 * module / 2 + 1) {
        break;
      }
    }
    return last;
  };
  const int start = outer(firstDark, -1);
  const int end = outer(lastDark, 1);
  if (firstDark - start > 7 * module / 2 || end - lastDark > 7 * module / 2) return false;
  const int quiet = 5 * module;
  const int rows = std::max(2, std::min(3 * module / scale, 8));
  for (int dy = -rows; dy <= rows; ++dy) {
    BitArray* other = dy == 0 ? &tiltRow_ : rowOf(rowNumber + dy, otherRow_);
    if (other == nullptr) continue;
    const int shift = saturatingToInt(std::lround(tilt * static_cast<float>(dy)));
    for (const int zoneFrom : {start - quiet, end + 1}) {
      // A quiet zone beyond the image's edge cannot be seen to be light.
      if (zoneFrom + shift < 0 || zoneFrom + quiet + shift > size) return false;
      int dark = 0;
      for (int x = zoneFrom; x < zoneFrom + quiet; ++x) dark += other->get(x + shift) ? 1 : 0;
      // On this row all light, as the symbology's own check wants; on the others bars of the
      // symbol reaching in, not a speck of noise, fail it.
      if (dy == 0 ? dark > 0 : 4 * dark > quiet) return false;
    }
  }
  return true;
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

Multi::Results OneDReader::doDecodeMultiple(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  Multi::Results results;
  const int width = image.Width();
  const int height = image.Height();
  if (width < 1 || height < 1) return results;
  if (row_.Size() != width) row_ = BitArray(width);

  const bool tryHarder = hints && hints->has(DecodeHintType::TRY_HARDER);
  const int rowStep = std::max(1, height >> (tryHarder ? 8 : 5));
  // The rows decode reads (the middle and steps of rowStep from it) and all others of that band.
  const int firstRow = (height >> 1) % rowStep;
  // Points are reported for left-to-right reads only, as decode does.
  const DecodeHintsPtr reversedHints =
      hints && hints->has(DecodeHintType::NEED_RESULT_POINT_CALLBACK) ? withoutPointCallback(hints) : hints;

  std::vector<Track> tracks;
  // Files a read of row `rowNumber` with the track of its printed symbol: one that shares the
  // columns and whose bars run on unbroken down to this row. On its own row a track has been read
  // already (the right-to-left read of a symbol read left to right adds nothing).
  auto file = [&](const std::shared_ptr<Result>& result, int rowNumber, bool reversed, float lo, float hi) {
    // A reader that joins what it saw on several rows (RSS-14) hands the same read, at the same
    // points, to every later row it is asked about, rows below the bars included: that is still
    // the one sighting.
    const auto box = Multi::boxOf(*result);
    for (const auto& track : tracks)
      for (const auto& seen : track.sightings)
        if (const auto seenBox = Multi::boxOf(*seen.result);
            box && seenBox && seenBox->minX == box->minX && seenBox->maxX == box->maxX &&
            seenBox->minY == box->minY && seenBox->maxY == box->maxY)
          return;
    for (auto& track : tracks) {
      if (!overlapHalf(track.lo, track.hi, lo, hi)) continue;
      if (track.lastRow == rowNumber) return;
      const int from = saturatingToInt(std::max(track.lo, lo));
      const int to = saturatingToInt(std::min(track.hi, hi));
      if (Multi::barsContinue(image, false, track.lastRow, rowNumber, from, to)) {
        track.sightings.push_back({result, lo, hi, rowNumber, reversed});
        track.lastRow = rowNumber;
        track.lo = std::min(track.lo, lo);
        track.hi = std::max(track.hi, hi);
        return;
      }
    }
    tracks.push_back({{{result, lo, hi, rowNumber, reversed}}, rowNumber, lo, hi});
  };

  BitArray work;
  BitArray piece;
  for (int rowNumber = firstRow; rowNumber < height; rowNumber += rowStep) {
    const BitArray* row = image.getBlackRow(rowNumber, row_);
    if (row == nullptr) continue;
    if (screensRowsAndResults() && !hasEdges(*row, MIN_ROW_EDGES)) continue;  // too few bars
    for (int attempt = 0; attempt < 2; ++attempt) {
      work = *row;
      if (attempt == 1) work.reverse();
      std::vector<std::pair<int, int>> cleared;  // spans of `work` already read
      // Reads `along` again and again, clearing each symbol read from it and from `work`.
      auto readAlong = [&](BitArray& along) {
        for (int k = 0; k < MAX_SYMBOLS_PER_ROW && cleared.size() < MAX_SYMBOLS_PER_ROW; ++k) {
          std::shared_ptr<Result> result;
          try {
            result = decodeRow(rowNumber, along, attempt == 0 ? hints : reversedHints);
          } catch (const ReaderException&) {
          }
          if (!result) return;
          const auto box = Multi::boxOf(*result);
          if (!box) return;
          const int start = saturatingToInt(std::floor(box->minX));
          const int end = saturatingToInt(std::ceil(box->maxX)) + 1;
          // A read over a span already cleared would be read again and again.
          if (std::any_of(cleared.begin(), cleared.end(),
                          [&](const auto& span) { return start < span.second && span.first < end; }))
            return;
          cleared.emplace_back(start, end);
          clearSpan(along, start, end);
          if (&along != &work) clearSpan(work, start, end);

          float lo = box->minX;
          float hi = box->maxX;
          if (attempt == 1) {
            // Read right to left: the symbol is upside down; map its points back to the row.
            result->putMetadata(ResultMetadataType::ORIENTATION, 180);
            if (auto points = result->ResultPoints()) {
              const auto w = static_cast<float>(width);
              for (auto& p : *points) p = ResultPoint(w - p.X() - 1.0f, p.Y());
              result->setResultPoints(std::move(points));
            }
            lo = static_cast<float>(width) - box->maxX - 1.0f;
            hi = static_cast<float>(width) - box->minX - 1.0f;
          }
          file(result, rowNumber, attempt == 1, lo, hi);
        }
      };
      readAlong(work);
      // A reader gives up on a row at the first start pattern that does not decode, so a symbol
      // behind another kind of symbol (or behind text) is read from its own stretch of the row.
      for (const auto& [from, to] : stretchesOf(work)) {
        if (work.getNextSet(from) >= to) continue;  // read and cleared already
        piece = work;
        clearSpan(piece, 0, from);
        clearSpan(piece, to, width);
        readAlong(piece);
      }
    }
  }

  results.reserve(tracks.size());
  for (const auto& track : tracks) {
    // Read on one scan row only, or on rows too close together (within the module row of a
    // matrix symbol): it counts when a row far enough from it reads the same, as for a single
    // read.
    const auto [firstSeen, lastSeen] =
        std::minmax_element(track.sightings.begin(), track.sightings.end(),
                            [](const Sighting& a, const Sighting& b) { return a.row < b.row; });
    const bool closeTogether = static_cast<float>(lastSeen->row - firstSeen->row) <
                               nearestConfirmingRow(*track.sightings.front().result, 1);
    if (screensRowsAndResults() && closeTogether &&
        needsAnotherRow(track.sightings.front().result->BarcodeFormat())) {
      // The row is cut to the symbol and its quiet zones, so that the others on it do not stand
      // in the way.
      const Sighting& only = track.sightings.front();
      const float margin = 0.15f * (only.hi - only.lo) + 4.0f;
      const int from = saturatingToInt(std::floor(only.lo - margin));
      const int to = saturatingToInt(std::ceil(only.hi + margin)) + 1;
      const RowSource cut = [&image, from, to](int y, BitArray& into) -> BitArray* {
        BitArray* line = image.getBlackRow(y, into);
        if (line == nullptr) return nullptr;
        clearSpan(*line, 0, from);
        clearSpan(*line, to, line->Size());
        return line;
      };
      if (!confirmedByAnotherRow(image, only.row, only.reversed, *only.result, hints, cut)) continue;
    }
    results.push_back(resultOf(track));
  }
  return results;
}

std::optional<Multi::Results> OneDReader::decodeMultiple(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  auto results = doDecodeMultiple(image, hints);

  if (hints && hints->has(DecodeHintType::TRY_HARDER) &&
      !hints->has(DecodeHintType::TRY_HARDER_WITHOUT_ROTATION) && image.RotateSupported()) {
    // Symbols standing upright are read on the turned image, their points turned back.
    auto rotated = image.rotateCounterClockwise();
    const auto rotatedHeight = static_cast<float>(rotated->Height());
    for (auto& result : doDecodeMultiple(*rotated, hints)) {
      const int stored = storedOrientation(*result);
      result->putMetadata(ResultMetadataType::ORIENTATION, stored < 0 ? 270 : (stored + 270) % 360);
      if (auto points = result->ResultPoints()) {
        for (auto& p : *points) p = ResultPoint(rotatedHeight - p.Y() - 1.0f, p.X());
        result->setResultPoints(std::move(points));
      }
      Multi::appendIfNew(results, result, image);
    }
  }
  // Nothing on any row: the single read's last passes (rows read between pixels, by their grey
  // edges, past background that looks like a guard) may still find one symbol. They run over the
  // default search's rows: with try-harder the single read would scan every row and the turned
  // image again, which the scan above has just done.
  if (results.empty()) {
    DecodeHintsPtr quick = hints;
    if (hints && hints->has(DecodeHintType::TRY_HARDER)) {
      auto copy = std::make_shared<DecodeHints>(*hints);
      copy->remove(DecodeHintType::TRY_HARDER);
      quick = std::move(copy);
    }
    if (auto single = decode(image, quick)) results.push_back(std::move(single));
  }
  if (results.empty()) return std::nullopt;
  return results;
}

}  // namespace Kodrin::OneD
