// PDF417: the encoder of one symbol: high-level encoding, the choice of columns and rows,
// padding, error correction and the module layout row by row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kodrin/pdf417/encoder/BarcodeMatrix.h"
#include "kodrin/pdf417/encoder/PDF417HighLevelEncoder.h"

namespace Kodrin::PDF417::Internal {

class PDF417 {
 public:
  static constexpr double PREFERRED_RATIO = 3.0;
  static constexpr double DEFAULT_MODULE_WIDTH = 0.357;  // millimetres
  static constexpr double HEIGHT = 2.0;                  // millimetres per row

  explicit PDF417(bool compact = false) : compact_(compact) {}

  // Encodes `message` at `errorCorrectionLevel` (0..8) into BarcodeMatrix(). ArgumentException
  // "Error correction level must be between 0 and 8!"; WriterException "Unable to fit message in
  // columns", "Encoded message contains to many code words, message to big (<n> bytes)" and the
  // high-level encoder's.
  void generateBarcodeLogic(std::string_view message, int errorCorrectionLevel);

  const std::optional<Internal::BarcodeMatrix>& BarcodeMatrix() const noexcept { return barcodeMatrix_; }

  // The limits of the dimension search. ArgumentException when they are not
  // 1 <= minCols <= maxCols <= 30 and 3 <= minRows <= maxRows <= 90.
  void setDimensions(int maxCols, int minCols, int maxRows, int minRows);
  void setCompaction(Compaction compaction) noexcept { compaction_ = compaction; }
  void setCompact(bool compact) noexcept { compact_ = compact; }
  void setEncoding(std::string encoding) { encoding_ = std::move(encoding); }
  void setDisableEci(bool disabled) noexcept { disableEci_ = disabled; }

  // Columns and rows for m data codewords and k error-correction codewords: the aspect ratio
  // closest to PREFERRED_RATIO within the limits; nullopt when none fits.
  std::optional<std::pair<int, int>> determineDimensions(int sourceCodeWords,
                                                         int errorCorrectionCodeWords) const;

 private:
  std::optional<Internal::BarcodeMatrix> barcodeMatrix_;
  bool compact_ = false;
  Compaction compaction_ = Compaction::AUTO;
  std::string encoding_{PDF417HighLevelEncoder::DEFAULT_ENCODING};
  bool disableEci_ = false;
  int minCols_ = 2;
  int maxCols_ = 30;
  int maxRows_ = 30;
  int minRows_ = 3;
};

}  // namespace Kodrin::PDF417::Internal
