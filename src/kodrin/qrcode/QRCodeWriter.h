// QRCodeWriter: the writer of QR_CODE. It encodes the text and scales the module matrix, with its
// quiet zone, into a BitMatrix of at least the requested size, centred.
#pragma once

#include "kodrin/qrcode/encoder/QRCode.h"
#include "kodrin/writer/Writer.h"

namespace Kodrin::QrCode {

class QRCodeWriter : public Writer {
 public:
  using Writer::encode;

  // The quiet zone, in modules, when no MARGIN hint is given.
  static constexpr int QUIET_ZONE_SIZE = 4;

  // ArgumentException: "Found empty contents", "Can only encode QR_CODE, but got <format>",
  // "Requested dimensions are too small: <w>x<h>" for a negative size, "Negative margin is not
  // allowed. Input: <m>" (parameter "MARGIN"), or the size cap. Reads ERROR_CORRECTION (level L
  // when absent), MARGIN, CHARACTER_SET and DISABLE_ECI. The encoder's WriterException passes through.
  BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height,
                   const EncodeHints* hints) override;

  // The code's matrix scaled by the largest whole multiple that fits width x height (each at
  // least the symbol with its quiet zone) and centred. InvalidOperationException when the code
  // has no matrix; ArgumentException when the output exceeds the library's size cap.
  static BitMatrix renderResult(const Internal::QRCode& code, int width, int height, int quietZone);
};

}  // namespace Kodrin::QrCode
