// The 30 ECC 200 Data Matrix symbol sizes: symbol and data-region dimensions and the
// error-correction block structure of each.
#pragma once

#include <array>
#include <string>

namespace Kodrin::DataMatrix::Internal {

class Version {
 public:
  // One group of equally sized blocks.
  struct ECB {
    int count;
    int dataCodewords;
  };

  // Check codewords per block and one or two groups of blocks.
  struct ECBlocks {
    int ecCodewords;
    std::array<ECB, 2> groups;  // the second group has count 0 except for 144 x 144
    constexpr int NumBlocks() const noexcept { return groups[0].count + groups[1].count; }
    constexpr int TotalDataCodewords() const noexcept {
      return groups[0].count * groups[0].dataCodewords + groups[1].count * groups[1].dataCodewords;
    }
  };

  constexpr Version(int versionNumber, int symbolSizeRows, int symbolSizeColumns, int dataRegionSizeRows,
                    int dataRegionSizeColumns, ECBlocks ecBlocks) noexcept
      : versionNumber_(versionNumber),
        symbolSizeRows_(symbolSizeRows),
        symbolSizeColumns_(symbolSizeColumns),
        dataRegionSizeRows_(dataRegionSizeRows),
        dataRegionSizeColumns_(dataRegionSizeColumns),
        ecBlocks_(ecBlocks),
        totalCodewords_(ecBlocks.TotalDataCodewords() + ecBlocks.NumBlocks() * ecBlocks.ecCodewords) {}

  constexpr int getVersionNumber() const noexcept { return versionNumber_; }
  constexpr int getSymbolSizeRows() const noexcept { return symbolSizeRows_; }
  constexpr int getSymbolSizeColumns() const noexcept { return symbolSizeColumns_; }
  constexpr int getDataRegionSizeRows() const noexcept { return dataRegionSizeRows_; }
  constexpr int getDataRegionSizeColumns() const noexcept { return dataRegionSizeColumns_; }
  constexpr int getTotalCodewords() const noexcept { return totalCodewords_; }
  constexpr const ECBlocks& getECBlocks() const noexcept { return ecBlocks_; }
  constexpr bool isRectangular() const noexcept { return symbolSizeRows_ != symbolSizeColumns_; }

  // The version with exactly these symbol dimensions, or nullptr (odd sizes included).
  static const Version* getVersionForDimensions(int numRows, int numColumns) noexcept;
  // All 30 versions, numbered 1 to 30 in table order.
  static const std::array<Version, 30>& Versions() noexcept;

  std::string toString() const { return std::to_string(versionNumber_); }

 private:
  int versionNumber_;
  int symbolSizeRows_;
  int symbolSizeColumns_;
  int dataRegionSizeRows_;
  int dataRegionSizeColumns_;
  ECBlocks ecBlocks_;
  int totalCodewords_;
};

}  // namespace Kodrin::DataMatrix::Internal
