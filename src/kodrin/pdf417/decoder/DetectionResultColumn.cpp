// Codeword columns of the scanning decoder, and the row indicator logic: a left indicator holds,
// row after row, the row count (upper part), the level with the row count's lower part, and the
// column count; the right indicator holds the same three in a rotated order.
#include "kodrin/pdf417/decoder/DetectionResultColumn.h"

#include <algorithm>

#include "kodrin/core/Checked.h"
#include "kodrin/pdf417/PDF417Common.h"

namespace Kodrin::PDF417::Internal {

// One optional slot per image row of the box, MinY through MaxY inclusive, so MinY 10 and MaxY 19
// give 10 empty slots.
DetectionResultColumn::DetectionResultColumn(const BoundingBox& box)
    : box_(box), codewords_(static_cast<std::size_t>(box.MaxY() - box.MinY() + 1)) {}

// Any index outside the column, negative ones included, gives nullptr, so callers may probe rows
// above and below without checks.
Codeword* DetectionResultColumn::at(int codewordIndex) noexcept {
  if (codewordIndex < 0 || codewordIndex >= static_cast<int>(codewords_.size())) return nullptr;
  auto& slot = codewords_[static_cast<std::size_t>(codewordIndex)];
  return slot ? &*slot : nullptr;
}

const Codeword* DetectionResultColumn::at(int codewordIndex) const noexcept {
  return const_cast<DetectionResultColumn*>(this)->at(codewordIndex);
}

// Image rows outside the column's slots are ignored; a second codeword for the same row replaces
// the first.
void DetectionResultColumn::setCodeword(int imageRow, const Codeword& codeword) {
  const int index = imageRowToCodewordIndex(imageRow);
  if (index < 0 || index >= static_cast<int>(codewords_.size())) return;
  codewords_[static_cast<std::size_t>(index)] = codeword;
}

// Searches outward from the row's slot up to MAX_NEARBY_DISTANCE away, trying the slot above
// before the one below at each distance: index, index - 1, index + 1, index - 2, and so on.
const Codeword* DetectionResultColumn::getCodewordNearby(int imageRow) const noexcept {
  const int index = imageRowToCodewordIndex(imageRow);
  if (const auto* codeword = at(index)) return codeword;
  for (int i = 1; i <= MAX_NEARBY_DISTANCE; i++) {
    if (const auto* codeword = at(index - i)) return codeword;
    if (const auto* codeword = at(index + i)) return codeword;
  }
  return nullptr;
}

void DetectionResultRowIndicatorColumn::setRowNumbers() {
  for (auto& codeword : codewords_)
    if (codeword) codeword->setRowNumberAsRowIndicatorColumn();
}

std::pair<int, int> DetectionResultRowIndicatorColumn::firstAndLastRow() const {
  // The bounds come from the box corners on this indicator's side and are clamped to [0, size], so
  // the callers' loops, which treat last as exclusive, stay inside codewords_.
  const ResultPoint& top = isLeft_ ? box_.TopLeft() : box_.TopRight();
  const ResultPoint& bottom = isLeft_ ? box_.BottomLeft() : box_.BottomRight();
  const int size = static_cast<int>(codewords_.size());
  const int first = std::clamp(imageRowToCodewordIndex(saturatingToInt(top.Y())), 0, size);
  const int last = std::clamp(imageRowToCodewordIndex(saturatingToInt(bottom.Y())), 0, size);
  return {first, last};
}

void DetectionResultRowIndicatorColumn::adjustCompleteIndicatorColumnRowNumbers(
    const BarcodeMetadata& metadata) {
  // Each indicator first derives its row number from its own value, and codewords contradicting
  // the metadata are removed before the row sequence is checked.
  setRowNumbers();
  removeIncorrectCodewords(metadata);
  const auto [firstRow, lastRow] = firstAndLastRow();
  // barcodeRow starts at -1 so that a first codeword for row 0 counts as the expected next row;
  // maxRowHeight tracks the tallest run of slots seen for one row.
  int barcodeRow = -1;
  int maxRowHeight = 1;
  int currentRowHeight = 0;
  for (int codewordsRow = firstRow; codewordsRow < lastRow; codewordsRow++) {
    auto& slot = codewords_[static_cast<std::size_t>(codewordsRow)];
    if (!slot) continue;
    const int rowNumber = slot->RowNumber();
    const int rowDifference = rowNumber - barcodeRow;
    if (rowDifference == 0) {
      currentRowHeight++;
    } else if (rowDifference == 1) {
      maxRowHeight = std::max(maxRowHeight, currentRowHeight);
      currentRowHeight = 1;
      barcodeRow = rowNumber;
    } else if (rowDifference < 0 || rowNumber >= metadata.RowCount() || rowDifference > codewordsRow) {
      slot.reset();
    } else {
      // A jump of several rows is believable only when the rows between were not read at all.
      const int checkedRows = maxRowHeight > 2 ? (maxRowHeight - 2) * rowDifference : rowDifference;
      bool closePreviousCodewordFound = checkedRows >= codewordsRow;
      for (int i = 1; i <= checkedRows && !closePreviousCodewordFound; i++)
        closePreviousCodewordFound = codewords_[static_cast<std::size_t>(codewordsRow - i)].has_value();
      if (closePreviousCodewordFound) {
        slot.reset();
      } else {
        barcodeRow = rowNumber;
        currentRowHeight = 1;
      }
    }
  }
}

std::optional<std::vector<int>> DetectionResultRowIndicatorColumn::getRowHeights() {
  const auto metadata = getBarcodeMetadata();
  if (!metadata) return std::nullopt;
  // Row numbers are re-derived leniently before counting. The result has one entry per symbol row,
  // holding how many indicator codewords read that row, with 0 for rows not seen.
  adjustIncompleteIndicatorColumnRowNumbers(*metadata);
  std::vector<int> result(static_cast<std::size_t>(metadata->RowCount()), 0);
  for (const auto& codeword : codewords_) {
    if (!codeword) continue;
    const int rowNumber = codeword->RowNumber();
    if (rowNumber < 0 || rowNumber >= static_cast<int>(result.size())) continue;
    result[static_cast<std::size_t>(rowNumber)]++;
  }
  return result;
}

void DetectionResultRowIndicatorColumn::adjustIncompleteIndicatorColumnRowNumbers(
    const BarcodeMetadata& metadata) {
  const auto [firstRow, lastRow] = firstAndLastRow();
  int barcodeRow = -1;
  int maxRowHeight = 1;
  int currentRowHeight = 0;
  // Unlike the complete adjustment, backward steps and jumps are accepted here, and only rows at
  // or past RowCount are removed.
  for (int codewordsRow = firstRow; codewordsRow < lastRow; codewordsRow++) {
    auto& slot = codewords_[static_cast<std::size_t>(codewordsRow)];
    if (!slot) continue;
    slot->setRowNumberAsRowIndicatorColumn();
    const int rowNumber = slot->RowNumber();
    const int rowDifference = rowNumber - barcodeRow;
    if (rowDifference == 0) {
      currentRowHeight++;
    } else if (rowDifference == 1) {
      maxRowHeight = std::max(maxRowHeight, currentRowHeight);
      currentRowHeight = 1;
      barcodeRow = rowNumber;
    } else if (rowNumber >= metadata.RowCount()) {
      slot.reset();
    } else {
      barcodeRow = rowNumber;
      currentRowHeight = 1;
    }
  }
}

std::optional<BarcodeMetadata> DetectionResultRowIndicatorColumn::getBarcodeMetadata() {
  BarcodeValue columnCount, rowCountUpper, rowCountLower, ecLevel;
  for (auto& codeword : codewords_) {
    if (!codeword) continue;
    codeword->setRowNumberAsRowIndicatorColumn();
    // Only the value modulo 30 carries indicator data, and the row number modulo 3 chooses the
    // field. The right indicator's shift by 2 maps its row 0 to the column count, row 1 to the
    // upper row count and row 2 to the level.
    const int rowIndicatorValue = codeword->Value() % 30;
    int rowNumber = codeword->RowNumber();
    if (!isLeft_) rowNumber += 2;
    switch (rowNumber % 3) {
      case 0:
        rowCountUpper.setValue(rowIndicatorValue * 3 + 1);
        break;
      case 1:
        ecLevel.setValue(rowIndicatorValue / 3);
        rowCountLower.setValue(rowIndicatorValue % 3);
        break;
      default:
        columnCount.setValue(rowIndicatorValue + 1);
        break;
    }
  }
  const auto columns = columnCount.getValue();
  const auto upper = rowCountUpper.getValue();
  const auto lower = rowCountLower.getValue();
  const auto level = ecLevel.getValue();
  // Every field must have been read at least once and the row count must lie within the PDF417
  // limits; otherwise no metadata is returned.
  if (columns.empty() || upper.empty() || lower.empty() || level.empty() || columns[0] < 1)
    return std::nullopt;
  // For example, left row 0 with value 65 gives 5, so upper is 16; row 1 with value 37 gives 7, so
  // the level is 2 and lower is 1, for 17 rows.
  const int rows = upper[0] + lower[0];
  if (rows < PDF417Common::MIN_ROWS_IN_BARCODE || rows > PDF417Common::MAX_ROWS_IN_BARCODE)
    return std::nullopt;
  BarcodeMetadata metadata{columns[0], level[0], upper[0], lower[0]};
  removeIncorrectCodewords(metadata);
  return metadata;
}

void DetectionResultRowIndicatorColumn::removeIncorrectCodewords(const BarcodeMetadata& metadata) {
  for (auto& codeword : codewords_) {
    if (!codeword) continue;
    const int rowIndicatorValue = codeword->Value() % 30;
    int rowNumber = codeword->RowNumber();
    // Codewords past RowCount are dropped before the field check. The rest must match the metadata
    // field their row selects, using the same right-side shift by 2 as getBarcodeMetadata.
    if (rowNumber > metadata.RowCount()) {
      codeword.reset();
      continue;
    }
    if (!isLeft_) rowNumber += 2;
    bool correct = true;
    switch (rowNumber % 3) {
      case 0:
        correct = rowIndicatorValue * 3 + 1 == metadata.RowCountUpper;
        break;
      case 1:
        correct = rowIndicatorValue / 3 == metadata.ErrorCorrectionLevel &&
                  rowIndicatorValue % 3 == metadata.RowCountLower;
        break;
      default:
        correct = rowIndicatorValue + 1 == metadata.ColumnCount;
        break;
    }
    if (!correct) codeword.reset();
  }
}

}  // namespace Kodrin::PDF417::Internal
