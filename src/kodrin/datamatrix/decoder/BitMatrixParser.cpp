// Codeword extraction from a Data Matrix module grid (ISO/IEC 16022, Annex F, run as a reader).
#include "kodrin/datamatrix/decoder/BitMatrixParser.h"

#include "kodrin/core/Errors.h"

namespace Kodrin::DataMatrix::Internal {

namespace {

// The eight modules of each corner character, most significant bit first, as (row, column) with
// R = numRows and C = numColumns written as offsets from them (negative) or from 0.
struct CornerModule {
  int row;     // >= 0: from the top; < 0: from R
  int column;  // >= 0: from the left; < 0: from C
};
// Each row is one corner character, indexed like cornerRead in readCodewords, and is read by
// readCorner in bit order. For example, with 12 rows, entry 0's first module {-1, 0} is row 11,
// column 0.
constexpr CornerModule CORNERS[4][8] = {
    {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}},
    {{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}},
    {{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}},
    {{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}},
};

}  // namespace

// Only the height is checked here; the width is left to the version lookup. On any early return
// both optionals stay empty and version_ stays nullptr, and readCodewords tests version_ before
// touching them.
BitMatrixParser::BitMatrixParser(const BitMatrix& bits) {
  const int dimension = bits.Height();
  if (dimension < 8 || dimension > 144 || (dimension & 1) != 0) return;
  version_ = Version::getVersionForDimensions(bits.Height(), bits.Width());
  if (version_ == nullptr) return;
  mappingBitMatrix_ = extractDataRegion(bits, *version_);
  // Records every module already consumed, so the diagonal sweep skips modules taken by a corner
  // character or an earlier utah.
  readMappingMatrix_.emplace(mappingBitMatrix_->Width(), mappingBitMatrix_->Height());
}

BitMatrix BitMatrixParser::extractDataRegion(const BitMatrix& bits, const Version& version) {
  const int symbolSizeRows = version.getSymbolSizeRows();
  const int symbolSizeColumns = version.getSymbolSizeColumns();
  if (bits.Height() != symbolSizeRows || bits.Width() != symbolSizeColumns)
    throw ArgumentException("Dimension of bitMarix must match the version size");

  const int dataRegionSizeRows = version.getDataRegionSizeRows();
  const int dataRegionSizeColumns = version.getDataRegionSizeColumns();
  // Each region sits inside a one-module border on every side. That is why the read offsets below
  // step by the region size plus 2 and start at 1.
  const int numDataRegionsRow = symbolSizeRows / dataRegionSizeRows;
  const int numDataRegionsColumn = symbolSizeColumns / dataRegionSizeColumns;
  const int sizeDataRegionRow = numDataRegionsRow * dataRegionSizeRows;
  const int sizeDataRegionColumn = numDataRegionsColumn * dataRegionSizeColumns;

  BitMatrix result(sizeDataRegionColumn, sizeDataRegionRow);
  for (int dataRegionRow = 0; dataRegionRow < numDataRegionsRow; ++dataRegionRow) {
    const int dataRegionRowOffset = dataRegionRow * dataRegionSizeRows;
    for (int dataRegionColumn = 0; dataRegionColumn < numDataRegionsColumn; ++dataRegionColumn) {
      const int dataRegionColumnOffset = dataRegionColumn * dataRegionSizeColumns;
      for (int i = 0; i < dataRegionSizeRows; ++i) {
        // For example, a 32-row symbol with 14-row regions has 2 region rows. Region row 1 reads
        // symbol rows 17 to 30 into result rows 14 to 27.
        const int readRowOffset = dataRegionRow * (dataRegionSizeRows + 2) + 1 + i;
        const int writeRowOffset = dataRegionRowOffset + i;
        for (int j = 0; j < dataRegionSizeColumns; ++j) {
          const int readColumnOffset = dataRegionColumn * (dataRegionSizeColumns + 2) + 1 + j;
          if (bits.get(readColumnOffset, readRowOffset))
            result.set(dataRegionColumnOffset + j, writeRowOffset);
        }
      }
    }
  }
  return result;
}

std::optional<std::vector<std::uint8_t>> BitMatrixParser::readCodewords() {
  if (version_ == nullptr) return std::nullopt;
  const int totalCodewords = version_->getTotalCodewords();
  std::vector<std::uint8_t> result;
  result.reserve(static_cast<std::size_t>(totalCodewords));
  readMappingMatrix_->clear();

  // The placement starts at row 4, column 0. The outer loop stops only once both row and column
  // have passed their ends.
  int row = 4;
  int column = 0;
  const int numRows = mappingBitMatrix_->Height();
  const int numColumns = mappingBitMatrix_->Width();
  bool cornerRead[4] = {false, false, false, false};

  // Capping at totalCodewords keeps the vector from growing past the reserved size.
  auto emit = [&](int value) {
    // More codewords than the symbol holds cannot happen for a table size; refuse rather than grow.
    if (static_cast<int>(result.size()) < totalCodewords) result.push_back(static_cast<std::uint8_t>(value));
  };

  do {
    // These four cases fire only when the sweep reaches the matching spot, and only for grids
    // whose column count has the right remainder mod 4 or 8. cornerRead keeps each one to a single
    // read.
    if (row == numRows && column == 0 && !cornerRead[0]) {
      emit(readCorner(0, numRows, numColumns));
      row -= 2;
      column += 2;
      cornerRead[0] = true;
    } else if (row == numRows - 2 && column == 0 && (numColumns & 0x03) != 0 && !cornerRead[1]) {
      emit(readCorner(1, numRows, numColumns));
      row -= 2;
      column += 2;
      cornerRead[1] = true;
    } else if (row == numRows + 4 && column == 2 && (numColumns & 0x07) == 0 && !cornerRead[2]) {
      emit(readCorner(2, numRows, numColumns));
      row -= 2;
      column += 2;
      cornerRead[2] = true;
    } else if (row == numRows - 2 && column == 0 && (numColumns & 0x07) == 4 && !cornerRead[3]) {
      emit(readCorner(3, numRows, numColumns));
      row -= 2;
      column += 2;
      cornerRead[3] = true;
    } else {
      // Sweep upward diagonally to the right.
      do {
        // The sweep overshoots the grid; positions outside it, or already read, produce no
        // codeword.
        if (row < numRows && column >= 0 && !readMappingMatrix_->get(column, row))
          emit(readUtah(row, column, numRows, numColumns));
        row -= 2;
        column += 2;
      } while (row >= 0 && column < numColumns);
      // Each sweep leaves row and column one step past the diagonal. These adjustments move them
      // to the start of the next diagonal in the opposite direction.
      row += 1;
      column += 3;
      // Sweep downward diagonally to the left.
      do {
        if (row >= 0 && column < numColumns && !readMappingMatrix_->get(column, row))
          emit(readUtah(row, column, numRows, numColumns));
        row += 2;
        column -= 2;
      } while (row < numRows && column >= 0);
      row += 3;
      column += 1;
    }
  } while (row < numRows || column < numColumns);

  // A sweep that yields fewer codewords than the version holds gives nullopt instead of a short
  // stream.
  if (static_cast<int>(result.size()) != totalCodewords) return std::nullopt;
  return result;
}

// Marks the module as read in readMappingMatrix_ and returns its value from the data-region
// matrix.
bool BitMatrixParser::readModule(int row, int column, int numRows, int numColumns) {
  // Modules beyond an edge wrap round to the opposite side, shifted as the placement rule says.
  if (row < 0) {
    row += numRows;
    // For example, with 12 rows, row -1 becomes row 11, and the column moves by 4 - (16 & 7) = 4.
    // A module still outside the grid after wrapping throws IndexOutOfRangeException.
    column += 4 - ((numRows + 4) & 0x07);
  }
  if (column < 0) {
    column += numColumns;
    row += 4 - ((numColumns + 4) & 0x07);
  }
  if (row < 0 || row >= numRows || column < 0 || column >= numColumns) throw IndexOutOfRangeException();
  readMappingMatrix_->set(column, row);
  return mappingBitMatrix_->get(column, row);
}

// (row, column) is the character's bottom-right module. The eight bits, most significant first,
// are two modules of row - 2, then three of row - 1, then three of row, each run left to right.
int BitMatrixParser::readUtah(int row, int column, int numRows, int numColumns) {
  static constexpr int OFFSETS[8][2] = {{-2, -2}, {-2, -1}, {-1, -2}, {-1, -1},
                                        {-1, 0},  {0, -2},  {0, -1},  {0, 0}};
  int value = 0;
  for (const auto& o : OFFSETS) {
    value <<= 1;
    if (readModule(row + o[0], column + o[1], numRows, numColumns)) value |= 1;
  }
  return value;
}

int BitMatrixParser::readCorner(int corner, int numRows, int numColumns) {
  int value = 0;
  for (const CornerModule& m : CORNERS[corner]) {
    value <<= 1;
    // Negative entries count back from the grid's size. For example, with 12 rows, -3 gives row 9.
    const int r = m.row < 0 ? numRows + m.row : m.row;
    const int c = m.column < 0 ? numColumns + m.column : m.column;
    if (readModule(r, c, numRows, numColumns)) value |= 1;
  }
  return value;
}

}  // namespace Kodrin::DataMatrix::Internal
