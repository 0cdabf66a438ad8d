// Arbitrary text, level, character set and ECI choice through the QR Code encoder and writer.
// The encoder may refuse the text (WriterException: too long, a character the set cannot hold,
// bytes that are not UTF-8) or the call (ArgumentException); anything else is a fault, and so is
// a symbol that is not a complete grid of dark and light modules of its version's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/QRCodeWriter.h"
#include "kodrin/qrcode/encoder/Encoder.h"

using namespace Kodrin;
using namespace Kodrin::QrCode::Internal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const char* const charsets[] = {"",           "UTF-8",    "Shift_JIS", "ISO-8859-1", "iso-8859-1",
                                         "ISO-8859-4", "US-ASCII", "CP437",     "UTF-16BE",   "windows-1252",
                                         "GB18030",    "EUC-KR",   "Big5",      "UTF-16LE",   "no-such-set"};
  const auto& level = *ErrorCorrectionLevel::forOrdinal(data[0] & 3);
  const bool disableECI = (data[0] & 4) != 0;
  const bool throughWriter = (data[0] & 8) != 0;
  const char* charset = charsets[data[1] % std::size(charsets)];
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  EncodeHints hints;
  if (*charset) hints.set(EncodeHintType::CHARACTER_SET, std::string(charset));
  if (disableECI) hints.set(EncodeHintType::DISABLE_ECI, true);
  try {
    if (throughWriter) {
      hints.set(EncodeHintType::ERROR_CORRECTION, ErrorCorrectionLevel::forOrdinal(level.Ordinal()));
      hints.set(EncodeHintType::MARGIN, static_cast<int>(data[0] >> 4));
      const BitMatrix m =
          QrCode::QRCodeWriter().encode(text, BarcodeFormat::QR_CODE, data[1], data[1] / 2, &hints);
      if (m.Width() < 21 || m.Height() < 21) std::abort();
    } else {
      const QRCode code = Encoder::encode(text, level, &hints);
      const int dimension = code.Version()->DimensionForVersion();
      if (!code.Matrix() || code.Matrix()->Width() != dimension || code.Matrix()->Height() != dimension)
        std::abort();
      if (!QRCode::isValidMaskPattern(code.MaskPattern())) std::abort();
      for (std::uint8_t v : code.Matrix()->Array())
        if (v > 1) std::abort();
    }
  } catch (const WriterException&) {
  } catch (const ArgumentException&) {
  }
  return 0;
}
