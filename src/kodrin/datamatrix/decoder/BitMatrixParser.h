// Reads the codewords of a sampled Data Matrix grid: strips the finder and timing borders of the
// data regions and follows the standard's diagonal ("utah") placement with its four corner cases.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/datamatrix/decoder/Version.h"

namespace Kodrin::DataMatrix::Internal {

class BitMatrixParser {
 public:
  // A grid whose height is odd, below 8 or above 144, or whose size is not in the table, leaves
  // the parser without a version (Version() is nullptr) and readCodewords gives nullopt.
  explicit BitMatrixParser(const BitMatrix& bits);

  const Version* getVersion() const noexcept { return version_; }
  // All TotalCodewords codewords in placement order, or nullopt.
  std::optional<std::vector<std::uint8_t>> readCodewords();

  // The data regions joined without their borders. ArgumentException "Dimension of bitMarix must
  // match the version size" when the grid's height is not the version's.
  static BitMatrix extractDataRegion(const BitMatrix& bits, const Version& version);

 private:
  bool readModule(int row, int column, int numRows, int numColumns);
  int readUtah(int row, int column, int numRows, int numColumns);
  int readCorner(int corner, int numRows, int numColumns);

  const Version* version_ = nullptr;
  std::optional<BitMatrix> mappingBitMatrix_;
  std::optional<BitMatrix> readMappingMatrix_;
};

}  // namespace Kodrin::DataMatrix::Internal
