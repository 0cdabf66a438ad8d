// Row assignment of the scanning decoder: codewords take their row number from the row
// indicators of the same image row, else from a neighbour of the same cluster.
#include "kodrin/pdf417/decoder/DetectionResult.h"

#include <array>

#include "kodrin/pdf417/PDF417Common.h"

namespace Kodrin::PDF417::Internal {

namespace {

// Returns the updated count of consecutive mismatches along one image row. A codeword without a
// valid row number takes the indicator's number when IsValidRowNumber accepts it, which resets the
// count to 0; otherwise the count grows by one. A null codeword, or one that already has a valid
// number, leaves the count unchanged.
int adjustRowNumberIfValid(int rowIndicatorRowNumber, int invalidRowCounts, Codeword* codeword) {
  if (codeword == nullptr) return invalidRowCounts;
  if (!codeword->HasValidRowNumber()) {
    if (codeword->IsValidRowNumber(rowIndicatorRowNumber)) {
      codeword->setRowNumber(rowIndicatorRowNumber);
      invalidRowCounts = 0;
    } else {
      ++invalidRowCounts;
    }
  }
  return invalidRowCounts;
}

// Copies the neighbour's row number only when the neighbour has a valid one and lies in the same
// bucket; true tells the caller to stop trying further neighbours.
bool adjustRowNumber(Codeword& codeword, const Codeword* other) {
  if (other == nullptr) return false;
  if (other->HasValidRowNumber() && other->Bucket() == codeword.Bucket()) {
    codeword.setRowNumber(other->RowNumber());
    return true;
  }
  return false;
}

}  // namespace

// The two slots beyond ColumnCount hold the left and right row indicators, so 5 data columns give
// 7 slots, all empty until setColumn fills them.
DetectionResult::DetectionResult(const BarcodeMetadata& metadata, const BoundingBox& box)
    : metadata_(metadata), box_(box), columns_(static_cast<std::size_t>(metadata.ColumnCount + 2)) {}

DetectionResultColumn* DetectionResult::column(int barcodeColumn) const noexcept {
  if (barcodeColumn < 0 || barcodeColumn >= static_cast<int>(columns_.size())) return nullptr;
  return columns_[static_cast<std::size_t>(barcodeColumn)].get();
}

void DetectionResult::setColumn(int barcodeColumn, std::shared_ptr<DetectionResultColumn> col) {
  if (barcodeColumn < 0 || barcodeColumn >= static_cast<int>(columns_.size())) return;
  columns_[static_cast<std::size_t>(barcodeColumn)] = std::move(col);
}

const std::vector<std::shared_ptr<DetectionResultColumn>>& DetectionResult::getDetectionResultColumns() {
  // The indicator columns are settled first, because every later pass reads their row numbers.
  adjustIndicatorColumnRowNumbers(column(0));
  adjustIndicatorColumnRowNumbers(column(ColumnCount() + 1));
  // Starting at the largest possible count makes the first pass always run. Passes repeat while
  // codewords remain unadjusted and each pass leaves fewer than the one before, so the loop ends
  // once a pass makes no progress.
  int unadjustedCodewordCount = PDF417Common::MAX_CODEWORDS_IN_BARCODE;
  int previousUnadjustedCount = 0;
  do {
    previousUnadjustedCount = unadjustedCodewordCount;
    unadjustedCodewordCount = adjustRowNumbers();
  } while (unadjustedCodewordCount > 0 && unadjustedCodewordCount < previousUnadjustedCount);
  return columns_;
}

void DetectionResult::adjustIndicatorColumnRowNumbers(DetectionResultColumn* col) {
  if (auto* indicator = dynamic_cast<DetectionResultRowIndicatorColumn*>(col))
    indicator->adjustCompleteIndicatorColumnRowNumbers(metadata_);
}

int DetectionResult::adjustRowNumbers() {
  // The row-wise passes run first, and the neighbour pass runs only if they leave codewords
  // unadjusted. The count returned is the one from before the neighbour pass, so the caller's loop
  // sees that pass's effect only on the next call.
  const int unadjustedCount = adjustRowNumbersByRow();
  if (unadjustedCount == 0) return 0;
  for (int barcodeColumn = 1; barcodeColumn < ColumnCount() + 1; barcodeColumn++) {
    auto* col = column(barcodeColumn);
    if (col == nullptr) continue;
    for (int codewordsRow = 0; codewordsRow < static_cast<int>(col->Codewords().size()); codewordsRow++) {
      const Codeword* codeword = col->at(codewordsRow);
      if (codeword != nullptr && !codeword->HasValidRowNumber())
        adjustRowNumbers(barcodeColumn, codewordsRow);
    }
  }
  return unadjustedCount;
}

int DetectionResult::adjustRowNumbersByRow() {
  // Rows where both indicators agree are settled first, so the single-indicator scans only touch
  // what remains. The returned sum counts a codeword once per scan that left it unadjusted, so it
  // can exceed the number of distinct codewords.
  adjustRowNumbersFromBothRI();
  const int unadjustedCount = adjustRowNumbersFromLRI();
  return unadjustedCount + adjustRowNumbersFromRRI();
}

void DetectionResult::adjustRowNumbersFromBothRI() {
  auto* left = column(0);
  auto* right = column(ColumnCount() + 1);
  if (left == nullptr || right == nullptr) return;
  for (int codewordsRow = 0; codewordsRow < static_cast<int>(left->Codewords().size()); codewordsRow++) {
    const Codeword* l = left->at(codewordsRow);
    const Codeword* r = right->at(codewordsRow);
    // Only an image row whose left and right indicators report the same row number is used; at
    // returns nullptr past the right column's end.
    if (l == nullptr || r == nullptr || l->RowNumber() != r->RowNumber()) continue;
    for (int barcodeColumn = 1; barcodeColumn <= ColumnCount(); barcodeColumn++) {
      auto* col = column(barcodeColumn);
      if (col == nullptr) continue;
      Codeword* codeword = col->at(codewordsRow);
      if (codeword == nullptr) continue;
      codeword->setRowNumber(l->RowNumber());
      // A codeword that rejects the agreed row number is removed from the column instead of being
      // left for later passes.
      if (!codeword->HasValidRowNumber()) col->Codewords()[static_cast<std::size_t>(codewordsRow)].reset();
    }
  }
}

int DetectionResult::adjustRowNumbersFromRRI() {
  auto* right = column(ColumnCount() + 1);
  if (right == nullptr) return 0;
  int unadjustedCount = 0;
  for (int codewordsRow = 0; codewordsRow < static_cast<int>(right->Codewords().size()); codewordsRow++) {
    const Codeword* indicator = right->at(codewordsRow);
    if (indicator == nullptr) continue;
    const int rowIndicatorRowNumber = indicator->RowNumber();
    int invalidRowCounts = 0;
    // The scan starts at the right indicator and moves leftwards toward column 1, ending early
    // after ADJUST_ROW_NUMBER_SKIP consecutive mismatches.
    for (int barcodeColumn = ColumnCount() + 1;
         barcodeColumn > 0 && invalidRowCounts < ADJUST_ROW_NUMBER_SKIP; barcodeColumn--) {
      auto* col = column(barcodeColumn);
      Codeword* codeword = col ? col->at(codewordsRow) : nullptr;
      if (codeword == nullptr) continue;
      invalidRowCounts = adjustRowNumberIfValid(rowIndicatorRowNumber, invalidRowCounts, codeword);
      if (!codeword->HasValidRowNumber()) unadjustedCount++;
    }
  }
  return unadjustedCount;
}

int DetectionResult::adjustRowNumbersFromLRI() {
  auto* left = column(0);
  if (left == nullptr) return 0;
  int unadjustedCount = 0;
  for (int codewordsRow = 0; codewordsRow < static_cast<int>(left->Codewords().size()); codewordsRow++) {
    const Codeword* indicator = left->at(codewordsRow);
    if (indicator == nullptr) continue;
    const int rowIndicatorRowNumber = indicator->RowNumber();
    int invalidRowCounts = 0;
    // Mirrors the right-hand scan: from column 1 rightwards, stopping after ADJUST_ROW_NUMBER_SKIP
    // consecutive mismatches.
    for (int barcodeColumn = 1;
         barcodeColumn < ColumnCount() + 1 && invalidRowCounts < ADJUST_ROW_NUMBER_SKIP; barcodeColumn++) {
      auto* col = column(barcodeColumn);
      Codeword* codeword = col ? col->at(codewordsRow) : nullptr;
      if (codeword == nullptr) continue;
      invalidRowCounts = adjustRowNumberIfValid(rowIndicatorRowNumber, invalidRowCounts, codeword);
      if (!codeword->HasValidRowNumber()) unadjustedCount++;
    }
  }
  return unadjustedCount;
}

void DetectionResult::adjustRowNumbers(int barcodeColumn, int codewordsRow) {
  auto* col = column(barcodeColumn);
  // col is non-null because the only caller skips missing columns; previous is the left indicator
  // for column 1, and next is the right indicator for the last data column.
  Codeword* codeword = col->at(codewordsRow);
  const DetectionResultColumn* previous = column(barcodeColumn - 1);
  const DetectionResultColumn* next = column(barcodeColumn + 1);
  // When the column to the right was not read, the left column stands in for both sides, so those
  // neighbour entries repeat.
  if (next == nullptr) next = previous;
  auto in = [](const DetectionResultColumn* c, int row) -> const Codeword* {
    return c ? c->at(row) : nullptr;
  };
  // Neighbours in order of trust: same column above and below, same row left and right, the
  // diagonals, then two rows away.
  const std::array<const Codeword*, 14> others = {
      in(col, codewordsRow - 1),      in(col, codewordsRow + 1),      in(previous, codewordsRow),
      in(next, codewordsRow),         in(previous, codewordsRow - 1), in(next, codewordsRow - 1),
      in(previous, codewordsRow + 1), in(next, codewordsRow + 1),     in(col, codewordsRow - 2),
      in(col, codewordsRow + 2),      in(previous, codewordsRow - 2), in(next, codewordsRow - 2),
      in(previous, codewordsRow + 2), in(next, codewordsRow + 2)};
  // The first neighbour that supplies a row number wins; if none does, the codeword stays
  // unadjusted for the next pass.
  for (const Codeword* other : others)
    if (adjustRowNumber(*codeword, other)) return;
}

}  // namespace Kodrin::PDF417::Internal
