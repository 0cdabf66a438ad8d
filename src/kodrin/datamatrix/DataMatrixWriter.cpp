// The Data Matrix writer: encoding, check codewords, placement and the region borders.
#include "kodrin/datamatrix/DataMatrixWriter.h"

#include <algorithm>
#include <string>

#include "kodrin/common/CharacterSetECI.h"
#include "kodrin/common/CharacterSets.h"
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

  // Without a character set the encoder writes the text's UTF-8 bytes unannounced. With one, the
  // bytes are the text in that set, and text beyond ASCII in any set but ISO-8859-1 (what readers
  // assume) carries its ECI, so that readers give back the text as written.
  std::string message = contents;
  int eci = -1;
  if (const std::string* charset = hints ? hints->get<std::string>(EncodeHintType::CHARACTER_SET) : nullptr) {
    const std::vector<std::uint8_t> bytes = Common::CharacterSets::encode(contents, *charset);
    message.assign(bytes.begin(), bytes.end());
    const bool ascii = std::all_of(contents.begin(), contents.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const bool* disableEci = hints->get<bool>(EncodeHintType::DISABLE_ECI);
    if (!ascii && !(disableEci && *disableEci) &&
        Common::CharacterSets::canonicalName(*charset) != std::optional<std::string>("ISO-8859-1"))
      if (const auto value = Common::CharacterSetECI::valueForEncoding(*charset)) eci = *value;
  }

  const std::string encoded =
      Internal::HighLevelEncoder::encodeHighLevel(message, shape, minSize, maxSize, defaultEncodation, eci);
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
