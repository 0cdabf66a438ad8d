// AztecWriter: the writer for AZTEC. The text is converted with a character set, encoded into a
// symbol and scaled into the requested size (no quiet zone unless MARGIN asks for one).
#pragma once

#include <string>

#include "kodrin/aztec/encoder/AztecCode.h"
#include "kodrin/writer/Writer.h"

namespace Kodrin::Aztec {

class AztecWriter : public Writer {
 public:
  static constexpr const char* DEFAULT_CHARSET = "UTF-8";

  using Writer::encode;
  // Hints: CHARACTER_SET (name), ERROR_CORRECTION (minimum percentage of check words, 0-95,
  // default 33), AZTEC_LAYERS (0 automatic, 1-32 full range, -1 to -4 compact), MARGIN (quiet
  // zone in modules, default 0). The two numbers may be given as int or as decimal text.
  // ArgumentException: "Found empty contents", "Can only encode AZTEC code, but got <format>",
  // and the encoder's size messages; WriterException when the character set cannot hold the text.
  BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height,
                   const EncodeHints* hints) override;

  // The common path: charset, minimum check-word percentage and layers given directly.
  BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height,
                   const std::string& charset, int eccPercent, int layers, int margin = 0);

  // The symbol's matrix scaled by the largest whole factor that fits width x height and centred.
  static BitMatrix renderResult(const Internal::AztecCode& code, int width, int height, int margin = 0);
};

}  // namespace Kodrin::Aztec
