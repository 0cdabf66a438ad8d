// The scanning decoder: row indicators give the symbol's size, every data codeword is located
// from its neighbours, cells are voted, and ambiguous cells are retried in combination.
#include "kodrin/pdf417/decoder/PDF417ScanningDecoder.h"

#include <algorithm>
#include <array>
#include <string>

#include "kodrin/core/Checked.h"
#include "kodrin/pdf417/PDF417Common.h"
#include "kodrin/pdf417/decoder/DecodedBitStreamParser.h"
#include "kodrin/pdf417/decoder/DetectionResult.h"
#include "kodrin/pdf417/decoder/ErrorCorrection.h"
#include "kodrin/pdf417/decoder/PDF417CodewordDecoder.h"

namespace Kodrin::PDF417::Internal {

namespace {

using Scanning = PDF417ScanningDecoder;
using IndicatorPtr = std::shared_ptr<DetectionResultRowIndicatorColumn>;

constexpr int MAX_AMBIGUITY_TRIES = 100;
// The retries with erasures come after the ones above have all failed: fewer of them.
constexpr int MAX_ERASURE_TRIES = 16;

bool pixel(const BitMatrix& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.Width() && y < image.Height() && image.get(x, y);
}

int getNumberOfECCodeWords(int ecLevel) {
  return 2 << ecLevel;
}

// There must be no bar just before a left-to-right codeword (no space just after a
// right-to-left one): move the start back over bar pixels, then forward over space pixels, by at
// most CODEWORD_SKEW_SIZE each.
int adjustCodewordStartColumn(const BitMatrix& image, int minColumn, int maxColumn, bool leftToRight,
                              int codewordStartColumn, int imageRow) {
  int correctedStartColumn = codewordStartColumn;
  int increment = leftToRight ? -1 : 1;
  for (int i = 0; i < 2; i++) {
    while ((leftToRight ? correctedStartColumn >= minColumn : correctedStartColumn < maxColumn) &&
           leftToRight == pixel(image, correctedStartColumn, imageRow)) {
      if (std::abs(codewordStartColumn - correctedStartColumn) > Scanning::CODEWORD_SKEW_SIZE)
        return codewordStartColumn;
      correctedStartColumn += increment;
    }
    increment = -increment;
    leftToRight = !leftToRight;
  }
  return correctedStartColumn;
}

// The 8 run lengths of a codeword starting at startColumn, read towards maxColumn (left to
// right, bar first) or down to minColumn (right to left, trailing space first).
std::optional<std::array<int, 8>> getModuleBitCount(const BitMatrix& image, int minColumn, int maxColumn,
                                                    bool leftToRight, int startColumn, int imageRow) {
  if (imageRow < 0 || imageRow >= image.Height()) return std::nullopt;
  minColumn = std::max(minColumn, 0);
  maxColumn = std::min(maxColumn, image.Width());
  int imageColumn = startColumn;
  std::array<int, 8> moduleBitCount{};
  std::size_t moduleNumber = 0;
  const int increment = leftToRight ? 1 : -1;
  bool previousPixelValue = leftToRight;
  while ((leftToRight ? imageColumn < maxColumn : imageColumn >= minColumn) &&
         moduleNumber < moduleBitCount.size()) {
    if (pixel(image, imageColumn, imageRow) == previousPixelValue) {
      moduleBitCount[moduleNumber]++;
      imageColumn += increment;
    } else {
      moduleNumber++;
      previousPixelValue = !previousPixelValue;
    }
  }
  if (moduleNumber == moduleBitCount.size()) return moduleBitCount;
  // The eighth run may still be open where the range ends.
  if (imageColumn == (leftToRight ? maxColumn : minColumn - 1) && moduleNumber == moduleBitCount.size() - 1)
    return moduleBitCount;
  return std::nullopt;
}

// Run lengths of a 17-module pattern from its least significant end, stored from the last of
// the 8 slots backwards.
std::array<int, 8> getBitCountForCodeword(int codeword) {
  std::array<int, 8> result{};
  int previousValue = 0;
  int i = 7;
  auto bits = static_cast<std::uint32_t>(codeword);
  for (int guard = 0; guard < 32; guard++) {
    if (static_cast<int>(bits & 1u) != previousValue) {
      previousValue = static_cast<int>(bits & 1u);
      if (--i < 0) break;
    }
    result[static_cast<std::size_t>(i)]++;
    bits >>= 1;
  }
  return result;
}

int getCodewordBucketNumber(int codeword) {
  const auto c = getBitCountForCodeword(codeword);
  return (c[0] - c[2] + c[4] - c[6] + 9) % 9;
}

std::optional<Codeword> detectCodeword(const BitMatrix& image, int minColumn, int maxColumn, bool leftToRight,
                                       int startColumn, int imageRow, int minCodewordWidth,
                                       int maxCodewordWidth) {
  startColumn = adjustCodewordStartColumn(image, minColumn, maxColumn, leftToRight, startColumn, imageRow);
  auto moduleBitCount = getModuleBitCount(image, minColumn, maxColumn, leftToRight, startColumn, imageRow);
  if (!moduleBitCount) return std::nullopt;
  const int codewordBitCount = PDF417Common::getBitCountSum(*moduleBitCount);
  int endColumn = 0;
  if (leftToRight) {
    endColumn = startColumn + codewordBitCount;
  } else {
    std::reverse(moduleBitCount->begin(), moduleBitCount->end());
    endColumn = startColumn;
    startColumn = endColumn - codewordBitCount;
  }
  // A codeword much wider or narrower than its neighbours is a misreading.
  if (codewordBitCount < minCodewordWidth - Scanning::CODEWORD_SKEW_SIZE ||
      codewordBitCount > maxCodewordWidth + Scanning::CODEWORD_SKEW_SIZE)
    return std::nullopt;
  const int decodedValue = PDF417CodewordDecoder::getDecodedValue(*moduleBitCount);
  const int codeword = PDF417Common::getCodeword(decodedValue);
  if (codeword == PDF417Common::INVALID_CODEWORD) return std::nullopt;
  return Codeword(startColumn, endColumn, getCodewordBucketNumber(decodedValue), codeword);
}

IndicatorPtr getRowIndicatorColumn(const BitMatrix& image, const BoundingBox& box,
                                   const ResultPoint& startPoint, bool leftToRight, int minCodewordWidth,
                                   int maxCodewordWidth) {
  auto rowIndicatorColumn = std::make_shared<DetectionResultRowIndicatorColumn>(box, leftToRight);
  for (int i = 0; i < 2; i++) {
    const int increment = i == 0 ? 1 : -1;
    int startColumn = saturatingToInt(startPoint.X());
    for (int imageRow = saturatingToInt(startPoint.Y()); imageRow <= box.MaxY() && imageRow >= box.MinY();
         imageRow += increment) {
      const auto codeword = detectCodeword(image, 0, image.Width(), leftToRight, startColumn, imageRow,
                                           minCodewordWidth, maxCodewordWidth);
      if (codeword) {
        rowIndicatorColumn->setCodeword(imageRow, *codeword);
        startColumn = leftToRight ? codeword->StartX() : codeword->EndX();
      }
    }
  }
  return rowIndicatorColumn;
}

std::optional<BarcodeMetadata> getBarcodeMetadata(const IndicatorPtr& left, const IndicatorPtr& right) {
  std::optional<BarcodeMetadata> leftMetadata;
  if (!left || !(leftMetadata = left->getBarcodeMetadata())) {
    return right ? right->getBarcodeMetadata() : std::nullopt;
  }
  std::optional<BarcodeMetadata> rightMetadata;
  if (!right || !(rightMetadata = right->getBarcodeMetadata())) return leftMetadata;
  if (leftMetadata->ColumnCount != rightMetadata->ColumnCount &&
      leftMetadata->ErrorCorrectionLevel != rightMetadata->ErrorCorrectionLevel &&
      leftMetadata->RowCount() != rightMetadata->RowCount())
    return std::nullopt;
  return leftMetadata;
}

// The indicator's box grown by the rows that its row heights say were not seen at the top and
// at the bottom.
std::optional<BoundingBox> adjustBoundingBox(const IndicatorPtr& rowIndicatorColumn) {
  if (!rowIndicatorColumn) return std::nullopt;
  const auto rowHeights = rowIndicatorColumn->getRowHeights();
  if (!rowHeights || rowHeights->empty()) return std::nullopt;
  const int maxRowHeight = *std::max_element(rowHeights->begin(), rowHeights->end());
  int missingStartRows = 0;
  for (int rowHeight : *rowHeights) {
    missingStartRows += maxRowHeight - rowHeight;
    if (rowHeight > 0) break;
  }
  const auto& codewords = rowIndicatorColumn->Codewords();
  for (std::size_t row = 0; missingStartRows > 0 && row < codewords.size() && !codewords[row]; row++)
    missingStartRows--;
  int missingEndRows = 0;
  for (auto it = rowHeights->rbegin(); it != rowHeights->rend(); ++it) {
    missingEndRows += maxRowHeight - *it;
    if (*it > 0) break;
  }
  for (auto row = codewords.size(); missingEndRows > 0 && row > 0 && !codewords[row - 1]; row--)
    missingEndRows--;
  return rowIndicatorColumn->Box().addMissingRows(missingStartRows, missingEndRows,
                                                  rowIndicatorColumn->IsLeft());
}

std::optional<DetectionResult> merge(const IndicatorPtr& left, const IndicatorPtr& right) {
  if (!left && !right) return std::nullopt;
  const auto metadata = getBarcodeMetadata(left, right);
  if (!metadata) return std::nullopt;
  const auto box = BoundingBox::merge(adjustBoundingBox(left), adjustBoundingBox(right));
  if (!box) return std::nullopt;
  return DetectionResult(*metadata, *box);
}

bool isValidBarcodeColumn(const DetectionResult& result, int barcodeColumn) {
  return barcodeColumn >= 0 && barcodeColumn <= result.ColumnCount() + 1;
}

int getStartColumn(const DetectionResult& result, int barcodeColumn, int imageRow, bool leftToRight) {
  const int offset = leftToRight ? 1 : -1;
  auto endOf = [&](const Codeword* c) { return leftToRight ? c->EndX() : c->StartX(); };
  auto startOf = [&](const Codeword* c) { return leftToRight ? c->StartX() : c->EndX(); };
  const DetectionResultColumn* previous =
      isValidBarcodeColumn(result, barcodeColumn - offset) ? result.column(barcodeColumn - offset) : nullptr;
  if (previous)
    if (const Codeword* c = previous->getCodeword(imageRow)) return endOf(c);
  if (const auto* current = result.column(barcodeColumn))
    if (const Codeword* c = current->getCodewordNearby(imageRow)) return startOf(c);
  if (previous)
    if (const Codeword* c = previous->getCodewordNearby(imageRow)) return endOf(c);
  int skippedColumns = 0;
  while (isValidBarcodeColumn(result, barcodeColumn - offset)) {
    barcodeColumn -= offset;
    if (const auto* col = result.column(barcodeColumn)) {
      for (const auto& c : col->Codewords())
        if (c) return endOf(&*c) + offset * skippedColumns * (c->EndX() - c->StartX());
    }
    skippedColumns++;
  }
  return leftToRight ? result.Box().MinX() : result.Box().MaxX();
}

}  // namespace

// verifyCodewordCount, then the bit stream of corrected codewords.
std::shared_ptr<Common::DecoderResult> PDF417ScanningDecoder::parseCorrected(std::vector<int> codewords,
                                                                             int ecLevel, int errorsCorrected,
                                                                             int erasureCount) {
  const int numECCodewords = getNumberOfECCodeWords(ecLevel);
  if (codewords.size() < 4) return nullptr;
  const int numberOfCodewords = codewords[0];
  if (numberOfCodewords > static_cast<int>(codewords.size())) return nullptr;
  if (numberOfCodewords == 0) {
    if (numECCodewords >= static_cast<int>(codewords.size())) return nullptr;
    codewords[0] = static_cast<int>(codewords.size()) - numECCodewords;
  }
  auto result = DecodedBitStreamParser::decode(codewords, std::to_string(ecLevel));
  if (!result) return nullptr;
  result->setErrorsCorrected(errorsCorrected);
  result->setErasures(erasureCount);
  return result;
}

namespace {

std::shared_ptr<Common::DecoderResult> createDecoderResultFromAmbiguousValues(
    int ecLevel, std::vector<int>& codewords, const std::vector<int>& erasures,
    const std::vector<int>& ambiguousIndexes, const std::vector<std::vector<int>>& ambiguousIndexValues) {
  std::vector<std::size_t> ambiguousIndexCount(ambiguousIndexes.size(), 0);
  for (int tries = MAX_AMBIGUITY_TRIES; tries-- > 0;) {
    for (std::size_t i = 0; i < ambiguousIndexCount.size(); i++)
      codewords[static_cast<std::size_t>(ambiguousIndexes[i])] =
          ambiguousIndexValues[i][ambiguousIndexCount[i]];
    // A retry with other candidates for the ambiguous cells is one more chance for a
    // miscorrection to pass: retries must leave one error of the code's capacity unused.
    const bool retry = tries < MAX_AMBIGUITY_TRIES - 1;
    if (auto result = Scanning::decodeCodewords(codewords, ecLevel, erasures)) {
      if (!retry || 2 * (result->ErrorsCorrected() + 1) <= getNumberOfECCodeWords(ecLevel)) return result;
    }
    if (ambiguousIndexCount.empty()) return nullptr;
    // Advance like an odometer: the first cell that can move on does, the ones before reset.
    for (std::size_t i = 0; i < ambiguousIndexCount.size(); i++) {
      if (ambiguousIndexCount[i] < ambiguousIndexValues[i].size() - 1) {
        ambiguousIndexCount[i]++;
        break;
      }
      ambiguousIndexCount[i] = 0;
      if (i == ambiguousIndexCount.size() - 1) return nullptr;
    }
  }
  return nullptr;
}

// Where the reading with missing cells taken as errors found nothing: the missing cells are
// erasures, which cost half as much of the code's capacity. First every ambiguous cell is an
// erasure too; then the candidates of the ambiguous cells are tried in turn, retries keeping two
// more codewords unused (each retry is one more chance for a wrong correction to pass).
std::shared_ptr<Common::DecoderResult> decodeWithErasures(
    int ecLevel, std::vector<int>& codewords, const std::vector<int>& erasures,
    const std::vector<int>& ambiguousIndexes, const std::vector<std::vector<int>>& ambiguousIndexValues) {
  constexpr int spare = Scanning::ERASURE_CHECK_CODEWORDS;
  // With fewer than 4 erasures the errors-only reading above had the same reach (e erasures taken
  // as errors leave room for (k - 2e) / 2 more errors, as erasures for (k - 2 - e) / 2); with more
  // than k - 2 the check would be gone.
  const int k = getNumberOfECCodeWords(ecLevel);
  auto worthTrying = [k](std::size_t count) { return count >= 4 && static_cast<int>(count) <= k - spare; };
  if (!ambiguousIndexes.empty() && worthTrying(erasures.size() + ambiguousIndexes.size())) {
    std::vector<int> unreliable = erasures;
    unreliable.insert(unreliable.end(), ambiguousIndexes.begin(), ambiguousIndexes.end());
    if (auto result = Scanning::decodeCodewordsWithErasures(codewords, ecLevel, unreliable, spare))
      return result;
  }
  if (!worthTrying(erasures.size())) return nullptr;
  std::vector<std::size_t> ambiguousIndexCount(ambiguousIndexes.size(), 0);
  for (int tries = 0; tries < MAX_ERASURE_TRIES; tries++) {
    for (std::size_t i = 0; i < ambiguousIndexCount.size(); i++)
      codewords[static_cast<std::size_t>(ambiguousIndexes[i])] =
          ambiguousIndexValues[i][ambiguousIndexCount[i]];
    if (auto result = Scanning::decodeCodewordsWithErasures(codewords, ecLevel, erasures,
                                                            tries == 0 ? spare : 2 * spare))
      return result;
    // The same odometer as above.
    std::size_t i = 0;
    for (; i < ambiguousIndexCount.size(); i++) {
      if (ambiguousIndexCount[i] < ambiguousIndexValues[i].size() - 1) {
        ambiguousIndexCount[i]++;
        break;
      }
      ambiguousIndexCount[i] = 0;
    }
    if (i == ambiguousIndexCount.size()) return nullptr;
  }
  return nullptr;
}

std::shared_ptr<Common::DecoderResult> createDecoderResult(DetectionResult& detectionResult) {
  const int rowCount = detectionResult.RowCount();
  const int columnCount = detectionResult.ColumnCount();
  const auto cells = static_cast<std::size_t>(columnCount + 2);
  std::vector<BarcodeValue> barcodeMatrix(static_cast<std::size_t>(rowCount) * cells);
  auto cell = [&](int row, int column) -> BarcodeValue& {
    return barcodeMatrix[static_cast<std::size_t>(row) * cells + static_cast<std::size_t>(column)];
  };
  const auto& columns = detectionResult.getDetectionResultColumns();
  for (std::size_t column = 0; column < columns.size(); column++) {
    if (!columns[column]) continue;
    for (const auto& codeword : columns[column]->Codewords()) {
      if (!codeword || codeword->RowNumber() < 0 || codeword->RowNumber() >= rowCount) continue;
      cell(codeword->RowNumber(), static_cast<int>(column)).setValue(codeword->Value());
    }
  }

  // adjustCodewordCount: the length descriptor that the row indicators imply outvotes a
  // misread one; only values a descriptor can hold are voted.
  const int calculatedNumberOfCodewords =
      columnCount * rowCount - getNumberOfECCodeWords(detectionResult.ErrorCorrectionLevel());
  const bool calculatedValid = calculatedNumberOfCodewords >= 1 &&
                               calculatedNumberOfCodewords <= PDF417Common::MAX_CODEWORDS_IN_BARCODE;
  BarcodeValue& lengthCell = cell(0, 1);
  const auto numberOfCodewords = lengthCell.getValue();
  if (numberOfCodewords.empty()) {
    if (!calculatedValid) return nullptr;
    lengthCell.setValue(calculatedNumberOfCodewords);
  } else if (numberOfCodewords[0] != calculatedNumberOfCodewords && calculatedValid) {
    lengthCell.setValue(calculatedNumberOfCodewords);
  }

  std::vector<int> erasures;
  std::vector<int> codewords(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(columnCount), 0);
  std::vector<int> ambiguousIndexes;
  std::vector<std::vector<int>> ambiguousIndexValues;
  for (int row = 0; row < rowCount; row++) {
    for (int column = 0; column < columnCount; column++) {
      auto values = cell(row, column + 1).getValue();
      const int codewordIndex = row * columnCount + column;
      if (values.empty()) {
        erasures.push_back(codewordIndex);
      } else if (values.size() == 1) {
        codewords[static_cast<std::size_t>(codewordIndex)] = values[0];
      } else {
        ambiguousIndexes.push_back(codewordIndex);
        ambiguousIndexValues.push_back(std::move(values));
      }
    }
  }
  const int ecLevel = detectionResult.ErrorCorrectionLevel();
  if (auto result = createDecoderResultFromAmbiguousValues(ecLevel, codewords, erasures, ambiguousIndexes,
                                                           ambiguousIndexValues))
    return result;
  if (erasures.empty() && ambiguousIndexes.empty()) return nullptr;
  return decodeWithErasures(ecLevel, codewords, erasures, ambiguousIndexes, ambiguousIndexValues);
}

// Reads every column not read yet, image row by image row, each codeword located from its
// neighbours, then votes and decodes.
std::shared_ptr<Common::DecoderResult> walkColumns(const BitMatrix& image, DetectionResult& detectionResult,
                                                   const IndicatorPtr& left, const IndicatorPtr& right,
                                                   bool leftToRight, int minCodewordWidth,
                                                   int maxCodewordWidth) {
  const BoundingBox boundingBox = detectionResult.Box();
  const int maxBarcodeColumn = detectionResult.ColumnCount() + 1;
  detectionResult.setColumn(0, left);
  detectionResult.setColumn(maxBarcodeColumn, right);
  for (int barcodeColumnCount = 1; barcodeColumnCount <= maxBarcodeColumn; barcodeColumnCount++) {
    const int barcodeColumn = leftToRight ? barcodeColumnCount : maxBarcodeColumn - barcodeColumnCount;
    if (detectionResult.column(barcodeColumn) != nullptr) continue;
    std::shared_ptr<DetectionResultColumn> column;
    if (barcodeColumn == 0 || barcodeColumn == maxBarcodeColumn)
      column = std::make_shared<DetectionResultRowIndicatorColumn>(boundingBox, barcodeColumn == 0);
    else
      column = std::make_shared<DetectionResultColumn>(boundingBox);
    detectionResult.setColumn(barcodeColumn, column);
    int previousStartColumn = -1;
    for (int imageRow = boundingBox.MinY(); imageRow <= boundingBox.MaxY(); imageRow++) {
      int startColumn = getStartColumn(detectionResult, barcodeColumn, imageRow, leftToRight);
      if (startColumn < 0 || startColumn > boundingBox.MaxX()) {
        if (previousStartColumn == -1) continue;
        startColumn = previousStartColumn;
      }
      const auto codeword = detectCodeword(image, boundingBox.MinX(), boundingBox.MaxX(), leftToRight,
                                           startColumn, imageRow, minCodewordWidth, maxCodewordWidth);
      if (codeword) {
        column->setCodeword(imageRow, *codeword);
        previousStartColumn = startColumn;
        minCodewordWidth = std::min(minCodewordWidth, codeword->Width());
        maxCodewordWidth = std::max(maxCodewordWidth, codeword->Width());
      }
    }
  }
  return createDecoderResult(detectionResult);
}

}  // namespace

std::shared_ptr<Common::DecoderResult> PDF417ScanningDecoder::decodeCodewords(std::vector<int> codewords,
                                                                              int ecLevel,
                                                                              std::span<const int> erasures) {
  if (codewords.empty() || ecLevel < 0 || ecLevel > 9) return nullptr;
  const int numECCodewords = getNumberOfECCodeWords(ecLevel);
  // correctErrors: more erasures than the code could ever fix, or a level beyond the standard's.
  if (static_cast<int>(erasures.size()) > numECCodewords / 2 + MAX_ERRORS ||
      numECCodewords > MAX_EC_CODEWORDS)
    return nullptr;
  int correctedErrorsCount = 0;
  if (!ErrorCorrection().decode(codewords, numECCodewords, erasures, correctedErrorsCount)) return nullptr;
  // Two error-correction codewords can locate one error but then have nothing left to tell a
  // right correction from a wrong one: at level 0 only an error-free symbol is trusted.
  if (ecLevel == 0 && correctedErrorsCount > 0) return nullptr;
  return parseCorrected(std::move(codewords), ecLevel, correctedErrorsCount,
                        static_cast<int>(erasures.size()));
}

std::shared_ptr<Common::DecoderResult> PDF417ScanningDecoder::decodeCodewordsWithErasures(
    std::vector<int> codewords, int ecLevel, std::span<const int> erasures, int spareCodewords) {
  if (codewords.empty() || ecLevel < 0 || ecLevel > 8) return nullptr;
  const int numECCodewords = getNumberOfECCodeWords(ecLevel);
  int errorsCorrected = 0;
  if (!ErrorCorrection().decodeWithErasures(codewords, numECCodewords, erasures, spareCodewords,
                                            errorsCorrected))
    return nullptr;
  return parseCorrected(std::move(codewords), ecLevel, errorsCorrected, static_cast<int>(erasures.size()));
}

std::shared_ptr<Common::DecoderResult> PDF417ScanningDecoder::decode(
    const BitMatrix& image, std::optional<ResultPoint> imageTopLeft,
    std::optional<ResultPoint> imageBottomLeft, std::optional<ResultPoint> imageTopRight,
    std::optional<ResultPoint> imageBottomRight, int minCodewordWidth, int maxCodewordWidth) {
  auto boundingBox =
      BoundingBox::Create(image, imageTopLeft, imageBottomLeft, imageTopRight, imageBottomRight);
  if (!boundingBox) return nullptr;
  IndicatorPtr leftRowIndicatorColumn;
  IndicatorPtr rightRowIndicatorColumn;
  std::optional<DetectionResult> detectionResult;
  for (bool firstPass = true;; firstPass = false) {
    if (imageTopLeft)
      leftRowIndicatorColumn =
          getRowIndicatorColumn(image, *boundingBox, *imageTopLeft, true, minCodewordWidth, maxCodewordWidth);
    if (imageTopRight)
      rightRowIndicatorColumn = getRowIndicatorColumn(image, *boundingBox, *imageTopRight, false,
                                                      minCodewordWidth, maxCodewordWidth);
    detectionResult = merge(leftRowIndicatorColumn, rightRowIndicatorColumn);
    if (!detectionResult) return nullptr;
    const auto& resultBox = detectionResult->Box();
    if (firstPass && (resultBox.MinY() < boundingBox->MinY() || resultBox.MaxY() > boundingBox->MaxY())) {
      boundingBox = resultBox;
    } else {
      break;
    }
  }
  detectionResult->setBox(*boundingBox);
  const DetectionResult unwalked = *detectionResult;
  const bool leftToRight = leftRowIndicatorColumn != nullptr;
  auto result = walkColumns(image, *detectionResult, leftRowIndicatorColumn, rightRowIndicatorColumn,
                            leftToRight, minCodewordWidth, maxCodewordWidth);
  // A left indicator that was found but cannot guide the walk (stained, say) fails every column
  // behind it; the right indicator can guide the walk from the other side. This second walk
  // runs only where the first one read nothing.
  if (!result && leftToRight && rightRowIndicatorColumn) {
    DetectionResult fromRight = unwalked;
    result = walkColumns(image, fromRight, nullptr, rightRowIndicatorColumn, false, minCodewordWidth,
                         maxCodewordWidth);
  }
  return result;
}

}  // namespace Kodrin::PDF417::Internal
