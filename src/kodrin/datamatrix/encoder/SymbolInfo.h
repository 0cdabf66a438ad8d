// The ECC 200 symbol sizes as the encoder sees them: data capacity, check codewords, region size
// and block structure, and the choice of the smallest symbol that holds a message.
#pragma once

#include <memory>
#include <optional>

#include "kodrin/core/EncodingTypes.h"

namespace Kodrin::DataMatrix::Internal {

class SymbolInfo {
 public:
  constexpr SymbolInfo(bool rectangular, int dataCapacity, int errorCodewords, int matrixWidth,
                       int matrixHeight, int dataRegions, int rsBlockData, int rsBlockError) noexcept
      : rectangular_(rectangular),
        dataCapacity_(dataCapacity),
        errorCodewords_(errorCodewords),
        matrixWidth_(matrixWidth),
        matrixHeight_(matrixHeight),
        dataRegions_(dataRegions),
        rsBlockData_(rsBlockData),
        rsBlockError_(rsBlockError) {}

  constexpr bool isRectangular() const noexcept { return rectangular_; }
  constexpr int dataCapacity() const noexcept { return dataCapacity_; }
  constexpr int errorCodewords() const noexcept { return errorCodewords_; }
  constexpr int matrixWidth() const noexcept { return matrixWidth_; }
  constexpr int matrixHeight() const noexcept { return matrixHeight_; }
  constexpr int dataRegions() const noexcept { return dataRegions_; }

  // InvalidOperationException "Cannot handle this number of data regions" for a region count
  // other than 1, 2, 4, 16 or 36.
  int getHorizontalDataRegions() const;
  int getVerticalDataRegions() const;
  int getSymbolDataWidth() const { return getHorizontalDataRegions() * matrixWidth_; }
  int getSymbolDataHeight() const { return getVerticalDataRegions() * matrixHeight_; }
  int getSymbolWidth() const { return getSymbolDataWidth() + getHorizontalDataRegions() * 2; }
  int getSymbolHeight() const { return getSymbolDataHeight() + getVerticalDataRegions() * 2; }
  int getCodewordCount() const noexcept { return dataCapacity_ + errorCodewords_; }

  // The 144 x 144 symbol has two block sizes: blocks 1-8 (1-based) carry 156 data codewords,
  // blocks 9 and 10 carry 155.
  int getInterleavedBlockCount() const noexcept { return is144() ? 10 : dataCapacity_ / rsBlockData_; }
  int getDataLengthForInterleavedBlock(int index) const noexcept {
    return is144() ? (index <= 8 ? 156 : 155) : rsBlockData_;
  }
  int getErrorLengthForInterleavedBlock(int /*index*/) const noexcept { return rsBlockError_; }

  // The first symbol of the table that matches the shape, lies within minSize..maxSize (each
  // dimension, when given) and holds dataCodewords. None: with `fail`, ArgumentException "Can't
  // find a symbol arrangement that matches the message. Data codewords: <n>"; else nullptr.
  static const SymbolInfo* lookup(int dataCodewords, SymbolShapeHint shape, const Dimension* minSize,
                                  const Dimension* maxSize, bool fail);
  static const SymbolInfo* lookup(int dataCodewords, SymbolShapeHint shape = SymbolShapeHint::FORCE_NONE) {
    return lookup(dataCodewords, shape, nullptr, nullptr, true);
  }

 private:
  constexpr bool is144() const noexcept { return dataCapacity_ == 1558; }

  bool rectangular_;
  int dataCapacity_;
  int errorCodewords_;
  int matrixWidth_;
  int matrixHeight_;
  int dataRegions_;
  int rsBlockData_;
  int rsBlockError_;
};

}  // namespace Kodrin::DataMatrix::Internal
