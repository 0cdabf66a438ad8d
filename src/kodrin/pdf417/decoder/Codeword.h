// The small records of the scanning decoder: one codeword read in one image row, a voting cell,
// and the symbol dimensions learnt from the row indicators.
#pragma once

#include <utility>
#include <vector>

namespace Kodrin::PDF417::Internal {

class Codeword {
 public:
  static constexpr int BARCODE_ROW_UNKNOWN = -1;

  Codeword(int startX, int endX, int bucket, int value)
      : startX_(startX), endX_(endX), bucket_(bucket), value_(value) {}

  int StartX() const noexcept { return startX_; }
  int EndX() const noexcept { return endX_; }
  int Width() const noexcept { return endX_ - startX_; }
  int Bucket() const noexcept { return bucket_; }
  int Value() const noexcept { return value_; }
  int RowNumber() const noexcept { return rowNumber_; }
  void setRowNumber(int rowNumber) noexcept { rowNumber_ = rowNumber; }

  // A row number fits a codeword when the row's cluster is the codeword's.
  bool IsValidRowNumber(int rowNumber) const noexcept {
    return rowNumber != BARCODE_ROW_UNKNOWN && bucket_ == (rowNumber % 3) * 3;
  }
  bool HasValidRowNumber() const noexcept { return IsValidRowNumber(rowNumber_); }
  // A row indicator codeword carries its row group in value / 30 and the row within the group
  // in its cluster.
  void setRowNumberAsRowIndicatorColumn() noexcept { rowNumber_ = (value_ / 30) * 3 + bucket_ / 3; }

 private:
  int startX_;
  int endX_;
  int bucket_;
  int value_;
  int rowNumber_ = BARCODE_ROW_UNKNOWN;
};

// The votes for one cell of the symbol: values with the highest count win, in the order they
// were first voted for.
class BarcodeValue {
 public:
  void setValue(int value) {
    for (auto& [v, count] : votes_)
      if (v == value) {
        count++;
        return;
      }
    votes_.emplace_back(value, 1);
  }
  std::vector<int> getValue() const {
    int maxConfidence = 0;
    std::vector<int> result;
    for (const auto& [v, count] : votes_) {
      if (count > maxConfidence) {
        maxConfidence = count;
        result.clear();
      }
      if (count == maxConfidence) result.push_back(v);
    }
    return result;
  }
  int getConfidence(int value) const {
    for (const auto& [v, count] : votes_)
      if (v == value) return count;
    return 0;
  }

 private:
  std::vector<std::pair<int, int>> votes_;
};

struct BarcodeMetadata {
  int ColumnCount = 0;
  int ErrorCorrectionLevel = 0;
  int RowCountUpper = 0;
  int RowCountLower = 0;
  int RowCount() const noexcept { return RowCountUpper + RowCountLower; }
};

}  // namespace Kodrin::PDF417::Internal
