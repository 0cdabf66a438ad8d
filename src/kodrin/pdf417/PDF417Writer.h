// PDF417Writer: the writer of PDF_417. It reads the PDF417 hints, encodes the text and scales
// the module matrix (module aspect 1:4) into a BitMatrix with a quiet zone.
#pragma once

#include "kodrin/pdf417/encoder/PDF417.h"
#include "kodrin/writer/Writer.h"

namespace Kodrin::PDF417 {

class PDF417Writer : public Writer {
 public:
  static constexpr int WHITE_SPACE = 30;  // default quiet zone, in modules
  static constexpr int DEFAULT_ERROR_CORRECTION_LEVEL = 2;

  using Writer::encode;
  // ArgumentException: "Can only encode PDF_417, but got <format>", a level outside 0..8,
  // dimension limits outside 1 <= minCols <= maxCols <= 30 and 3 <= minRows <= maxRows <= 90, a
  // negative margin. Reads PDF417_COMPACT, PDF417_COMPACTION, PDF417_DIMENSIONS, MARGIN,
  // ERROR_CORRECTION (a PDF417ErrorCorrectionLevel or an int), CHARACTER_SET and DISABLE_ECI.
  BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height,
                   const EncodeHints* hints) override;
};

}  // namespace Kodrin::PDF417
