// The ECC 200 production symbols in lookup order.
#include "kodrin/datamatrix/encoder/SymbolInfo.h"

#include <array>
#include <string>
#include <utility>

#include "kodrin/core/Errors.h"

namespace Kodrin::DataMatrix::Internal {

namespace {

// ISO/IEC 16022, Table 7: rectangular, data capacity, check codewords, data region width and
// height, number of regions, data and check codewords per interleaved block. Square and
// rectangular sizes are mixed by capacity, so that lookup finds the smallest symbol first.
constexpr std::array<SymbolInfo, 30> PROD_SYMBOLS = {{
    {false, 3, 5, 8, 8, 1, 3, 5},             // 10 x 10
    {false, 5, 7, 10, 10, 1, 5, 7},           // 12 x 12
    {true, 5, 7, 16, 6, 1, 5, 7},             // 18 x 8
    {false, 8, 10, 12, 12, 1, 8, 10},         // 14 x 14
    {true, 10, 11, 14, 6, 2, 10, 11},         // 32 x 8
    {false, 12, 12, 14, 14, 1, 12, 12},       // 16 x 16
    {true, 16, 14, 24, 10, 1, 16, 14},        // 26 x 12
    {false, 18, 14, 16, 16, 1, 18, 14},       // 18 x 18
    {false, 22, 18, 18, 18, 1, 22, 18},       // 20 x 20
    {true, 22, 18, 16, 10, 2, 22, 18},        // 36 x 12
    {false, 30, 20, 20, 20, 1, 30, 20},       // 22 x 22
    {true, 32, 24, 16, 14, 2, 32, 24},        // 36 x 16
    {false, 36, 24, 22, 22, 1, 36, 24},       // 24 x 24
    {false, 44, 28, 24, 24, 1, 44, 28},       // 26 x 26
    {true, 49, 28, 22, 14, 2, 49, 28},        // 48 x 16
    {false, 62, 36, 14, 14, 4, 62, 36},       // 32 x 32
    {false, 86, 42, 16, 16, 4, 86, 42},       // 36 x 36
    {false, 114, 48, 18, 18, 4, 114, 48},     // 40 x 40
    {false, 144, 56, 20, 20, 4, 144, 56},     // 44 x 44
    {false, 174, 68, 22, 22, 4, 174, 68},     // 48 x 48
    {false, 204, 84, 24, 24, 4, 102, 42},     // 52 x 52
    {false, 280, 112, 14, 14, 16, 140, 56},   // 64 x 64
    {false, 368, 144, 16, 16, 16, 92, 36},    // 72 x 72
    {false, 456, 192, 18, 18, 16, 114, 48},   // 80 x 80
    {false, 576, 224, 20, 20, 16, 144, 56},   // 88 x 88
    {false, 696, 272, 22, 22, 16, 174, 68},   // 96 x 96
    {false, 816, 336, 24, 24, 16, 136, 56},   // 104 x 104
    {false, 1050, 408, 18, 18, 36, 175, 68},  // 120 x 120
    {false, 1304, 496, 20, 20, 36, 163, 62},  // 132 x 132
    {false, 1558, 620, 22, 22, 36, -1,
     62},  // 144 x 144: two block sizes, see getDataLengthForInterleavedBlock
}};

// Every symbol's codewords fill its data regions exactly (8 modules per codeword).
constexpr bool capacitiesMatchRegions() {
  for (const SymbolInfo& s : PROD_SYMBOLS) {
    const int modules = s.matrixWidth() * s.matrixHeight() * s.dataRegions();
    if (modules / 8 != s.dataCapacity() + s.errorCodewords()) return false;
  }
  return true;
}
static_assert(capacitiesMatchRegions(), "Data Matrix symbol table: codewords must fill the data regions");

// The data regions across and down for a symbol's region count.
std::pair<int, int> regionLayout(int dataRegions) {
  switch (dataRegions) {
    case 1:
      return {1, 1};
    case 2:
      return {2, 1};
    case 4:
      return {2, 2};
    case 16:
      return {4, 4};
    case 36:
      return {6, 6};
    default:
      throw InvalidOperationException("Cannot handle this number of data regions");
  }
}

}  // namespace

int SymbolInfo::getHorizontalDataRegions() const {
  return regionLayout(dataRegions_).first;
}

int SymbolInfo::getVerticalDataRegions() const {
  return regionLayout(dataRegions_).second;
}

const SymbolInfo* SymbolInfo::lookup(int dataCodewords, SymbolShapeHint shape, const Dimension* minSize,
                                     const Dimension* maxSize, bool fail) {
  for (const SymbolInfo& symbol : PROD_SYMBOLS) {
    if (shape == SymbolShapeHint::FORCE_SQUARE && symbol.rectangular_) continue;
    if (shape == SymbolShapeHint::FORCE_RECTANGLE && !symbol.rectangular_) continue;
    if (minSize != nullptr &&
        (symbol.getSymbolWidth() < minSize->Width() || symbol.getSymbolHeight() < minSize->Height()))
      continue;
    if (maxSize != nullptr &&
        (symbol.getSymbolWidth() > maxSize->Width() || symbol.getSymbolHeight() > maxSize->Height()))
      continue;
    if (dataCodewords <= symbol.dataCapacity_) return &symbol;
  }
  if (fail)
    throw ArgumentException("Can't find a symbol arrangement that matches the message. Data codewords: " +
                            std::to_string(dataCodewords));
  return nullptr;
}

}  // namespace Kodrin::DataMatrix::Internal
