// DataMatrixWriter: the writer of DATA_MATRIX (ECC 200). It returns the bare symbol, one matrix
// cell per module, with no quiet zone and no scaling.
#pragma once

#include "kodrin/datamatrix/encoder/DefaultPlacement.h"
#include "kodrin/datamatrix/encoder/SymbolInfo.h"
#include "kodrin/writer/Writer.h"

namespace Kodrin::DataMatrix {

class DataMatrixWriter : public Writer {
 public:
  using Writer::encode;

  // ArgumentException: "Found empty contents", "Can only encode DATA_MATRIX, but got <format>",
  // "Requested dimensions are too small: <w>x<h>" for a negative size, and the encoder's errors
  // (see HighLevelEncoder). Reads DATA_MATRIX_SHAPE, MIN_SIZE, MAX_SIZE and
  // DATA_MATRIX_DEFAULT_ENCODATION; width and height do not change the output. CHARACTER_SET
  // (optional) writes the text in that set with its ECI when the text goes beyond ASCII,
  // DISABLE_ECI leaves the ECI out; WriterException "Unsupported character set: <name>" or the
  // converter's reason when the set is unknown or cannot hold the text.
  BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height,
                   const EncodeHints* hints) override;

  // The placed data inside every region's finder (solid left and bottom) and timing (dotted top
  // and right) borders: the whole symbol.
  static BitMatrix encodeLowLevel(const Internal::DefaultPlacement& placement,
                                  const Internal::SymbolInfo& symbolInfo);
};

}  // namespace Kodrin::DataMatrix
