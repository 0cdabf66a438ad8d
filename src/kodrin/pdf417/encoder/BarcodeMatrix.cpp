// Scaling of the encoder's module rows.
#include "kodrin/pdf417/encoder/BarcodeMatrix.h"

namespace Kodrin::PDF417::Internal {

// Each module is repeated `scale` times in order; for example, the row {1, 0} at scale 3 gives {1,
// 1, 1, 0, 0, 0}, and a scale of 0 gives an empty row.
std::vector<std::uint8_t> BarcodeRow::getScaledRow(int scale) const {
  std::vector<std::uint8_t> output;
  output.reserve(row_.size() * static_cast<std::size_t>(scale));
  for (auto module : row_) output.insert(output.end(), static_cast<std::size_t>(scale), module);
  return output;
}

BarcodeMatrix::BarcodeMatrix(int height, int columns) : height_(height), width_(columns * 17) {
  rows_.reserve(static_cast<std::size_t>(height));
  // Each row is cleared to white and holds the data columns plus 69 modules: start 17, left
  // indicator 17, right indicator 17 and stop 18. For example, 2 columns give 103 modules.
  for (int i = 0; i < height; i++) rows_.emplace_back((columns + 4) * 17 + 1);
}

std::vector<std::vector<std::uint8_t>> BarcodeMatrix::getScaledMatrix(int xScale, int yScale) const {
  std::vector<std::vector<std::uint8_t>> matrix(static_cast<std::size_t>(height_) *
                                                static_cast<std::size_t>(yScale));
  const std::size_t yMax = matrix.size();
  for (std::size_t i = 0; i < yMax; i++)
    matrix[yMax - i - 1] = rows_[i / static_cast<std::size_t>(yScale)].getScaledRow(xScale);
  return matrix;
}

}  // namespace Kodrin::PDF417::Internal
