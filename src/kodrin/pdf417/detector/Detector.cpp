// Guard-pattern search: a start (or stop) pattern found on one row is followed up and down the
// symbol while it drifts little, which gives the symbol's corners.
#include "kodrin/pdf417/detector/Detector.h"

#include <algorithm>

#include "kodrin/common/detector/PatternVariance.h"
#include "kodrin/core/Checked.h"
#include "kodrin/image/BinaryBitmap.h"

namespace Kodrin::PDF417::Internal {

namespace {

using Common::Detector::patternMatchVariance;

constexpr std::array<int, 4> INDEXES_START_PATTERN = {0, 4, 1, 5};
constexpr std::array<int, 4> INDEXES_STOP_PATTERN = {6, 2, 7, 3};

// The start and end column of the pattern on this row, searched from `column`.
std::optional<std::array<int, 2>> findGuardPattern(const BitMatrix& matrix, int column, int row, int width,
                                                   bool whiteFirst, std::span<const int> pattern,
                                                   std::span<int> counters) {
  std::fill(counters.begin(), counters.end(), 0);
  if (row < 0 || row >= matrix.Height() || column < 0 || column >= width) return std::nullopt;
  int patternStart = column;
  int pixelDrift = 0;
  // A bar that began just left of the start column is taken whole, within MAX_PIXEL_DRIFT.
  while (matrix.get(patternStart, row) && patternStart > 0 && pixelDrift++ < Detector::MAX_PIXEL_DRIFT)
    patternStart--;
  int x = patternStart;
  std::size_t counterPosition = 0;
  const std::size_t patternLength = pattern.size();
  for (bool isWhite = whiteFirst; x < width; x++) {
    const bool pixel = matrix.get(x, row);
    if (pixel != isWhite) {
      counters[counterPosition]++;
    } else {
      if (counterPosition == patternLength - 1) {
        if (patternMatchVariance(counters, pattern, Detector::MAX_INDIVIDUAL_VARIANCE) <
            Detector::MAX_AVG_VARIANCE)
          return std::array<int, 2>{patternStart, x};
        patternStart += counters[0] + counters[1];
        std::copy(counters.begin() + 2, counters.begin() + static_cast<std::ptrdiff_t>(counterPosition) + 1,
                  counters.begin());
        counters[counterPosition - 1] = 0;
        counters[counterPosition] = 0;
        counterPosition--;
      } else {
        counterPosition++;
      }
      counters[counterPosition] = 1;
      isWhite = !isWhite;
    }
  }
  if (counterPosition == patternLength - 1 &&
      patternMatchVariance(counters, pattern, Detector::MAX_INDIVIDUAL_VARIANCE) < Detector::MAX_AVG_VARIANCE)
    return std::array<int, 2>{patternStart, x - 1};
  return std::nullopt;
}

// The pattern's top row (points 0, 1) and bottom row (points 2, 3), searching down from startRow
// in steps of ROW_STEP; all empty when the pattern spans fewer than BARCODE_MIN_HEIGHT rows.
std::array<std::optional<ResultPoint>, 4> findRowsWithPattern(const BitMatrix& matrix, int height, int width,
                                                              int startRow, int startColumn,
                                                              std::span<const int> pattern) {
  std::array<std::optional<ResultPoint>, 4> result;
  bool found = false;
  std::array<int, 9> counterStorage{};
  const std::span<int> counters(counterStorage.data(), pattern.size());
  for (; startRow < height; startRow += Detector::ROW_STEP) {
    auto loc = findGuardPattern(matrix, startColumn, startRow, width, false, pattern, counters);
    if (loc) {
      while (startRow > 0) {
        const auto previousRowLoc =
            findGuardPattern(matrix, startColumn, --startRow, width, false, pattern, counters);
        if (previousRowLoc) {
          loc = previousRowLoc;
        } else {
          startRow++;
          break;
        }
      }
      result[0] = ResultPoint(static_cast<float>((*loc)[0]), static_cast<float>(startRow));
      result[1] = ResultPoint(static_cast<float>((*loc)[1]), static_cast<float>(startRow));
      found = true;
      break;
    }
  }
  int stopRow = startRow + 1;
  if (found) {
    int skippedRowCount = 0;
    std::array<int, 2> previousRowLoc = {saturatingToInt(result[0]->X()), saturatingToInt(result[1]->X())};
    for (; stopRow < height; stopRow++) {
      const auto loc = findGuardPattern(matrix, previousRowLoc[0], stopRow, width, false, pattern, counters);
      // The pattern belongs to the same symbol only while it drifts little from row to row.
      if (loc && std::abs(previousRowLoc[0] - (*loc)[0]) < Detector::MAX_PATTERN_DRIFT &&
          std::abs(previousRowLoc[1] - (*loc)[1]) < Detector::MAX_PATTERN_DRIFT) {
        previousRowLoc = *loc;
        skippedRowCount = 0;
      } else if (skippedRowCount > Detector::SKIPPED_ROW_COUNT_MAX) {
        break;
      } else {
        skippedRowCount++;
      }
    }
    stopRow -= skippedRowCount + 1;
    result[2] = ResultPoint(static_cast<float>(previousRowLoc[0]), static_cast<float>(stopRow));
    result[3] = ResultPoint(static_cast<float>(previousRowLoc[1]), static_cast<float>(stopRow));
  }
  if (stopRow - startRow < Detector::BARCODE_MIN_HEIGHT) result.fill(std::nullopt);
  return result;
}

void copyToResult(SymbolVertices& result, const std::array<std::optional<ResultPoint>, 4>& tmpResult,
                  const std::array<int, 4>& destinationIndexes) {
  for (std::size_t i = 0; i < destinationIndexes.size(); i++)
    result[static_cast<std::size_t>(destinationIndexes[i])] = tmpResult[i];
}

}  // namespace

SymbolVertices Detector::findVertices(const BitMatrix& matrix, int startRow, int startColumn) {
  const int height = matrix.Height();
  const int width = matrix.Width();
  SymbolVertices result;
  copyToResult(result, findRowsWithPattern(matrix, height, width, startRow, startColumn, START_PATTERN),
               INDEXES_START_PATTERN);
  if (result[4]) {
    startColumn = saturatingToInt(result[4]->X());
    startRow = saturatingToInt(result[4]->Y());
  }
  copyToResult(result, findRowsWithPattern(matrix, height, width, startRow, startColumn, STOP_PATTERN),
               INDEXES_STOP_PATTERN);
  return result;
}

std::vector<SymbolVertices> Detector::detect(bool multiple, const BitMatrix& bitMatrix) {
  std::vector<SymbolVertices> barcodeCoordinates;
  int row = 0;
  int column = 0;
  int bandRow = 0;  // where the current band's search began
  bool foundBarcodeInRow = false;
  while (row < bitMatrix.Height() && static_cast<int>(barcodeCoordinates.size()) < MAX_SYMBOLS) {
    const auto vertices = findVertices(bitMatrix, row, column);
    if (!vertices[0] && !vertices[3]) {
      if (!foundBarcodeInRow) break;
      // Every symbol of this band is found: go on below the lowest of them, and never above
      // where this band began (a pattern's top may lie above the row it was found from, and
      // going back there would find the same symbols for ever).
      foundBarcodeInRow = false;
      column = 0;
      row = std::max(row, bandRow);
      for (const auto& coordinates : barcodeCoordinates) {
        if (coordinates[1]) row = std::max(row, saturatingToInt(coordinates[1]->Y()));
        if (coordinates[3]) row = std::max(row, saturatingToInt(coordinates[3]->Y()));
      }
      row += ROW_STEP;
      bandRow = row;
      continue;
    }
    foundBarcodeInRow = true;
    // The same symbol found again from another start (its top above the band) is kept once.
    if (std::find(barcodeCoordinates.begin(), barcodeCoordinates.end(), vertices) == barcodeCoordinates.end())
      barcodeCoordinates.push_back(vertices);
    if (!multiple) break;
    // The next symbol of the band lies to the right of this one.
    const auto& resume = vertices[2] ? vertices[2] : vertices[4];
    if (!resume) break;
    column = saturatingToInt(resume->X());
    row = saturatingToInt(resume->Y());
  }
  return barcodeCoordinates;
}

PDF417DetectorResult Detector::detect(BinaryBitmap& image, const DecodeHints* /*hints*/, bool multiple) {
  auto bitMatrix = image.BlackMatrix();
  if (!bitMatrix) return {};
  auto coordinates = detect(multiple, *bitMatrix);
  if (coordinates.empty()) {
    auto rotated = std::make_shared<BitMatrix>(bitMatrix->Clone());
    rotated->rotate180();
    coordinates = detect(multiple, *rotated);
    return {std::move(rotated), std::move(coordinates)};
  }
  return {std::move(bitMatrix), std::move(coordinates)};
}

}  // namespace Kodrin::PDF417::Internal
