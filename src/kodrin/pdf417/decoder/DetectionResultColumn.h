// DetectionResultColumn: the codewords read for one symbol column, one slot per image row of
// the bounding box; DetectionResultRowIndicatorColumn adds what the row indicators tell.
#pragma once

#include <optional>
#include <vector>

#include "kodrin/pdf417/decoder/BoundingBox.h"
#include "kodrin/pdf417/decoder/Codeword.h"

namespace Kodrin::PDF417::Internal {

class DetectionResultColumn {
 public:
  static constexpr int MAX_NEARBY_DISTANCE = 5;

  explicit DetectionResultColumn(const BoundingBox& box);
  virtual ~DetectionResultColumn() = default;

  const BoundingBox& Box() const noexcept { return box_; }
  std::vector<std::optional<Codeword>>& Codewords() noexcept { return codewords_; }
  const std::vector<std::optional<Codeword>>& Codewords() const noexcept { return codewords_; }

  int imageRowToCodewordIndex(int imageRow) const noexcept { return imageRow - box_.MinY(); }
  // The slot of an index, or nullptr outside the column (neighbour walks may step past it).
  Codeword* at(int codewordIndex) noexcept;
  const Codeword* at(int codewordIndex) const noexcept;
  void setCodeword(int imageRow, const Codeword& codeword);
  const Codeword* getCodeword(int imageRow) const noexcept { return at(imageRowToCodewordIndex(imageRow)); }
  // The codeword at this row, else the nearest one within MAX_NEARBY_DISTANCE rows (above first).
  const Codeword* getCodewordNearby(int imageRow) const noexcept;

 protected:
  BoundingBox box_;
  std::vector<std::optional<Codeword>> codewords_;
};

class DetectionResultRowIndicatorColumn final : public DetectionResultColumn {
 public:
  DetectionResultRowIndicatorColumn(const BoundingBox& box, bool isLeft)
      : DetectionResultColumn(box), isLeft_(isLeft) {}

  bool IsLeft() const noexcept { return isLeft_; }

  void setRowNumbers();
  // Row numbers for a column whose metadata is settled: codewords out of order are removed.
  void adjustCompleteIndicatorColumnRowNumbers(const BarcodeMetadata& metadata);
  // Codewords per symbol row, or nullopt without metadata.
  std::optional<std::vector<int>> getRowHeights();
  // The symbol's rows, columns and level by vote over this column; nullopt when undecided.
  std::optional<BarcodeMetadata> getBarcodeMetadata();

 private:
  void adjustIncompleteIndicatorColumnRowNumbers(const BarcodeMetadata& metadata);
  void removeIncorrectCodewords(const BarcodeMetadata& metadata);
  std::pair<int, int> firstAndLastRow() const;

  bool isLeft_;
};

}  // namespace Kodrin::PDF417::Internal
