// The QR Code writer: argument checks, hints, encoding and scaling into a BitMatrix.
#include "kodrin/qrcode/QRCodeWriter.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/encoder/Encoder.h"
#include "kodrin/writer/WriterHints.h"

namespace Kodrin::QrCode {

using Internal::ErrorCorrectionLevel;

BitMatrix QRCodeWriter::encode(const std::string& contents, BarcodeFormat format, int width, int height,
                               const EncodeHints* hints) {
  if (contents.empty()) throw ArgumentException("Found empty contents");
  if (format != BarcodeFormat::QR_CODE)
    throw ArgumentException("Can only encode QR_CODE, but got " + toString(format));
  if (width < 0 || height < 0)
    throw ArgumentException("Requested dimensions are too small: " + std::to_string(width) + "x" +
                            std::to_string(height));

  // Level L stays unless the ERROR_CORRECTION hint holds a non-null level, so a null pointer
  // stored under that hint also gives L.
  std::shared_ptr<const ErrorCorrectionLevel> level = ErrorCorrectionLevel::L;
  const int quietZone = marginFromHints(hints, QUIET_ZONE_SIZE);
  if (hints) {
    using LevelPtr = std::shared_ptr<const ErrorCorrectionLevel>;
    if (const LevelPtr* requested = hints->get<LevelPtr>(EncodeHintType::ERROR_CORRECTION);
        requested && *requested)
      level = *requested;
  }

  const Internal::QRCode code = Internal::Encoder::encode(contents, *level, hints);
  return renderResult(code, width, height, quietZone);
}

BitMatrix QRCodeWriter::renderResult(const Internal::QRCode& code, int width, int height, int quietZone) {
  const std::optional<Internal::ByteMatrix>& input = code.Matrix();
  if (!input) throw InvalidOperationException();
  checkMargin(quietZone);
  // 64 bits: a quiet zone near INT_MAX must meet the size cap, not wrap around.
  const std::int64_t inputWidth = input->Width();
  const std::int64_t inputHeight = input->Height();
  // The floor of 1 keeps the divisions that compute the multiple from dividing by zero when the
  // matrix and the margin are both empty.
  const std::int64_t qrWidth =
      std::max<std::int64_t>(inputWidth + 2 * static_cast<std::int64_t>(quietZone), 1);
  const std::int64_t qrHeight =
      std::max<std::int64_t>(inputHeight + 2 * static_cast<std::int64_t>(quietZone), 1);
  const std::int64_t outputWidth = std::max<std::int64_t>(width, qrWidth);
  const std::int64_t outputHeight = std::max<std::int64_t>(height, qrHeight);
  checkedSize(outputWidth, outputHeight, 1, "Barcode size");

  // The scale is the largest whole multiple that fits both ways, and the padding centres only the
  // symbol's modules, so the quiet zone ends up inside the padding. For example, with a 21-module
  // symbol, a quiet zone of 4 and a 100x80 request, qrWidth is 29, multiple is min(3, 2) = 2,
  // leftPadding is (100 - 42) / 2 = 29 and topPadding is (80 - 42) / 2 = 19.
  const std::int64_t multiple = std::min(outputWidth / qrWidth, outputHeight / qrHeight);
  const int leftPadding = static_cast<int>((outputWidth - inputWidth * multiple) / 2);
  const int topPadding = static_cast<int>((outputHeight - inputHeight * multiple) / 2);
  const int m = static_cast<int>(multiple);

  BitMatrix output(static_cast<int>(outputWidth), static_cast<int>(outputHeight));
  for (int y = 0; y < input->Height(); y++) {
    const std::span<const std::uint8_t> row = input->row(y);
    const int outputY = topPadding + y * m;
    // One region per run of dark modules: the matrix fills whole words at a time.
    for (int x = 0; x < input->Width();) {
      // Only a cell equal to 1 is dark; any other value is left unset in the output.
      if (row[x] != 1) {
        x++;
        continue;
      }
      int end = x + 1;
      while (end < input->Width() && row[end] == 1) end++;
      // A run from x to end becomes one block (end - x) * m wide and m high, at the scaled and
      // padded position.
      output.setRegion(leftPadding + x * m, outputY, (end - x) * m, m);
      x = end;
    }
  }
  return output;
}

}  // namespace Kodrin::QrCode
