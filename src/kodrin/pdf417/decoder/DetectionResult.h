// DetectionResult: the columns read for one symbol (left indicator, data columns, right
// indicator) and the assignment of each codeword to a symbol row.
#pragma once

#include <memory>
#include <vector>

#include "kodrin/pdf417/decoder/Codeword.h"
#include "kodrin/pdf417/decoder/DetectionResultColumn.h"

namespace Kodrin::PDF417::Internal {

class DetectionResult {
 public:
  static constexpr int ADJUST_ROW_NUMBER_SKIP = 2;

  DetectionResult(const BarcodeMetadata& metadata, const BoundingBox& box);

  const BarcodeMetadata& Metadata() const noexcept { return metadata_; }
  const BoundingBox& Box() const noexcept { return box_; }
  void setBox(const BoundingBox& box) { box_ = box; }
  int ColumnCount() const noexcept { return metadata_.ColumnCount; }
  int RowCount() const noexcept { return metadata_.RowCount(); }
  int ErrorCorrectionLevel() const noexcept { return metadata_.ErrorCorrectionLevel; }

  // Index 0 is the left row indicator, 1..ColumnCount the data columns, ColumnCount + 1 the right
  // row indicator; nullptr for an index outside them or a column not read.
  DetectionResultColumn* column(int barcodeColumn) const noexcept;
  void setColumn(int barcodeColumn, std::shared_ptr<DetectionResultColumn> column);

  // Gives every codeword the row number its neighbours and the indicators agree on, and returns
  // the columns.
  const std::vector<std::shared_ptr<DetectionResultColumn>>& getDetectionResultColumns();

 private:
  void adjustIndicatorColumnRowNumbers(DetectionResultColumn* column);
  int adjustRowNumbers();
  int adjustRowNumbersByRow();
  void adjustRowNumbersFromBothRI();
  int adjustRowNumbersFromLRI();
  int adjustRowNumbersFromRRI();
  void adjustRowNumbers(int barcodeColumn, int codewordsRow);

  BarcodeMetadata metadata_;
  BoundingBox box_;
  std::vector<std::shared_ptr<DetectionResultColumn>> columns_;
};

}  // namespace Kodrin::PDF417::Internal
