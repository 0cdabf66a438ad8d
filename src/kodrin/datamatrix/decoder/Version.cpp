// The ECC 200 symbol attribute table.
#include "kodrin/datamatrix/decoder/Version.h"

namespace Kodrin::DataMatrix::Internal {

namespace {

// ISO/IEC 16022, Table 7 (ECC 200 symbol attributes): number, rows, columns, data region rows and
// columns (without the finder and timing border), then check codewords per block and the block
// groups as (count, data codewords).
constexpr std::array<Version, 30> VERSIONS = {{
    {1, 10, 10, 8, 8, {5, {{{1, 3}, {0, 0}}}}},         {2, 12, 12, 10, 10, {7, {{{1, 5}, {0, 0}}}}},
    {3, 14, 14, 12, 12, {10, {{{1, 8}, {0, 0}}}}},      {4, 16, 16, 14, 14, {12, {{{1, 12}, {0, 0}}}}},
    {5, 18, 18, 16, 16, {14, {{{1, 18}, {0, 0}}}}},     {6, 20, 20, 18, 18, {18, {{{1, 22}, {0, 0}}}}},
    {7, 22, 22, 20, 20, {20, {{{1, 30}, {0, 0}}}}},     {8, 24, 24, 22, 22, {24, {{{1, 36}, {0, 0}}}}},
    {9, 26, 26, 24, 24, {28, {{{1, 44}, {0, 0}}}}},     {10, 32, 32, 14, 14, {36, {{{1, 62}, {0, 0}}}}},
    {11, 36, 36, 16, 16, {42, {{{1, 86}, {0, 0}}}}},    {12, 40, 40, 18, 18, {48, {{{1, 114}, {0, 0}}}}},
    {13, 44, 44, 20, 20, {56, {{{1, 144}, {0, 0}}}}},   {14, 48, 48, 22, 22, {68, {{{1, 174}, {0, 0}}}}},
    {15, 52, 52, 24, 24, {42, {{{2, 102}, {0, 0}}}}},   {16, 64, 64, 14, 14, {56, {{{2, 140}, {0, 0}}}}},
    {17, 72, 72, 16, 16, {36, {{{4, 92}, {0, 0}}}}},    {18, 80, 80, 18, 18, {48, {{{4, 114}, {0, 0}}}}},
    {19, 88, 88, 20, 20, {56, {{{4, 144}, {0, 0}}}}},   {20, 96, 96, 22, 22, {68, {{{4, 174}, {0, 0}}}}},
    {21, 104, 104, 24, 24, {56, {{{6, 136}, {0, 0}}}}}, {22, 120, 120, 18, 18, {68, {{{6, 175}, {0, 0}}}}},
    {23, 132, 132, 20, 20, {62, {{{8, 163}, {0, 0}}}}}, {24, 144, 144, 22, 22, {62, {{{8, 156}, {2, 155}}}}},
    {25, 8, 18, 6, 16, {7, {{{1, 5}, {0, 0}}}}},        {26, 8, 32, 6, 14, {11, {{{1, 10}, {0, 0}}}}},
    {27, 12, 26, 10, 24, {14, {{{1, 16}, {0, 0}}}}},    {28, 12, 36, 10, 16, {18, {{{1, 22}, {0, 0}}}}},
    {29, 16, 36, 14, 16, {24, {{{1, 32}, {0, 0}}}}},    {30, 16, 48, 14, 22, {28, {{{1, 49}, {0, 0}}}}},
}};

// Each symbol's codewords fill its data regions exactly: 8 modules per codeword (the four corner
// modules left over in some sizes are fixed, not data).
constexpr bool codewordsFillRegions() {
  for (const Version& v : VERSIONS) {
    const int regionsRows = v.getSymbolSizeRows() / (v.getDataRegionSizeRows() + 2);
    const int regionsCols = v.getSymbolSizeColumns() / (v.getDataRegionSizeColumns() + 2);
    if (regionsRows * (v.getDataRegionSizeRows() + 2) != v.getSymbolSizeRows()) return false;
    if (regionsCols * (v.getDataRegionSizeColumns() + 2) != v.getSymbolSizeColumns()) return false;
    const int modules = regionsRows * v.getDataRegionSizeRows() * regionsCols * v.getDataRegionSizeColumns();
    if (modules / 8 != v.getTotalCodewords()) return false;
  }
  return true;
}
static_assert(codewordsFillRegions(), "Data Matrix version table: codewords must fill the data regions");
static_assert(VERSIONS[23].getTotalCodewords() == 2178 && VERSIONS[0].getTotalCodewords() == 8);

}  // namespace

const std::array<Version, 30>& Version::Versions() noexcept {
  return VERSIONS;
}

const Version* Version::getVersionForDimensions(int numRows, int numColumns) noexcept {
  if ((numRows & 1) != 0 || (numColumns & 1) != 0) return nullptr;
  for (const Version& v : VERSIONS)
    if (v.symbolSizeRows_ == numRows && v.symbolSizeColumns_ == numColumns) return &v;
  return nullptr;
}

}  // namespace Kodrin::DataMatrix::Internal
