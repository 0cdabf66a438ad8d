// The Data Matrix writer: encoding, check codewords, placement and the region borders.
#include "kodrin/datamatrix/DataMatrixWriter.h"

#include <string>

#include "kodrin/core/Errors.h"
#include "kodrin/datamatrix/encoder/DefaultPlacement.h"
#include "kodrin/datamatrix/encoder/ErrorCorrection.h"
#include "kodrin/datamatrix/encoder/HighLevelEncoder.h"
#include "kodrin/datamatrix/encoder/SymbolInfo.h"

namespace Kodrin::DataMatrix {

BitMatrix DataMatrixWriter::encodeLowLevel(const Internal::DefaultPlacement& placement,
                                           const Internal::SymbolInfo& symbolInfo) {
  const int symbolWidth = symbolInfo.getSymbolDataWidth();
  const int symbolHeight = symbolInfo.getSymbolDataHeight();
  BitMatrix matrix(symbolInfo.getSymbolWidth(), symbolInfo.getSymbolHeight());

  int matrixY = 0;
  for (int y = 0; y < symbolHeight; y++) {
    // Top timing row of a region: alternating, dark on even columns.
    if (y % symbolInfo.matrixHeight() == 0) {
      for (int x = 0; x < symbolInfo.getSymbolWidth(); x++)
        if (x % 2 == 0) matrix.set(x, matrixY);
      matrixY++;
    }
    int matrixX = 0;
    for (int x = 0; x < symbolWidth; x++) {
      // Left finder column of a region: solid.
      if (x % symbolInfo.matrixWidth() == 0) matrix.set(matrixX++, matrixY);
      if (placement.getBit(x, y)) matrix.set(matrixX, matrixY);
      matrixX++;
      // Right timing column of a region: dark on even rows.
      if (x % symbolInfo.matrixWidth() == symbolInfo.matrixWidth() - 1) {
        if (y % 2 == 0) matrix.set(matrixX, matrixY);
        matrixX++;
      }
    }
    matrixY++;
    // Bottom finder row of a region: solid.
    if (y % symbolInfo.matrixHeight() == symbolInfo.matrixHeight() - 1) {
      for (int x = 0; x < symbolInfo.getSymbolWidth(); x++) matrix.set(x, matrixY);
      matrixY++;
    }
  }
  return matrix;
}

BitMatrix DataMatrixWriter::encode(const std::string& contents, BarcodeFormat format, int width, int height,
                                   const EncodeHints* hints) {
  if (contents.empty()) throw ArgumentException("Found empty contents");
  if (format != BarcodeFormat::DATA_MATRIX)
    throw ArgumentException("Can only encode DATA_MATRIX, but got " + toString(format));
  if (width < 0 || height < 0)
    throw ArgumentException("Requested dimensions are too small: " + std::to_string(width) + "x" +
                            std::to_string(height));

  SymbolShapeHint shape = SymbolShapeHint::FORCE_NONE;
  std::optional<Dimension> minSize;
  std::optional<Dimension> maxSize;
  int defaultEncodation = Internal::HighLevelEncoder::ASCII_ENCODATION;
  if (hints) {
    if (const auto* requested = hints->get<SymbolShapeHint>(EncodeHintType::DATA_MATRIX_SHAPE))
      shape = *requested;
    using DimensionPtr = std::shared_ptr<const Dimension>;
    if (const auto* requested = hints->get<DimensionPtr>(EncodeHintType::MIN_SIZE); requested && *requested)
      minSize = **requested;
    if (const auto* requested = hints->get<DimensionPtr>(EncodeHintType::MAX_SIZE); requested && *requested)
      maxSize = **requested;
    if (const int* requested = hints->get<int>(EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION))
      defaultEncodation = *requested;
  }

  const std::string encoded =
      Internal::HighLevelEncoder::encodeHighLevel(contents, shape, minSize, maxSize, defaultEncodation);
  const Internal::SymbolInfo* symbolInfo =
      Internal::SymbolInfo::lookup(static_cast<int>(encoded.size()), shape, minSize ? &*minSize : nullptr,
                                   maxSize ? &*maxSize : nullptr, true);
  const std::string codewords = Internal::ErrorCorrection::encodeECC200(encoded, *symbolInfo);
  Internal::DefaultPlacement placement(codewords, symbolInfo->getSymbolDataWidth(),
                                       symbolInfo->getSymbolDataHeight());
  placement.place();
  return encodeLowLevel(placement, *symbolInfo);
}

}  // namespace Kodrin::DataMatrix
