// Arbitrary text, sizes and margins through every linear writer. A writer either refuses the call
// with an invalid-argument error or returns a matrix that holds its symbol; nothing else may
// happen: no crash, no other exception, no matrix smaller than asked for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kodrin/core/Errors.h"
#include "kodrin/writer/MultiFormatWriter.h"

using Kodrin::BarcodeFormat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  static const BarcodeFormat formats[] = {
      BarcodeFormat::EAN_8,   BarcodeFormat::EAN_13,   BarcodeFormat::UPC_A,
      BarcodeFormat::CODE_39, BarcodeFormat::CODE_128, BarcodeFormat::ITF,
      BarcodeFormat::CODABAR, BarcodeFormat::MSI,      BarcodeFormat::PLESSEY};
  const BarcodeFormat format = formats[data[0] % std::size(formats)];
  // Small sizes keep each run fast; the margin byte reaches negative values too.
  const int width = data[1] * 4;
  const int height = data[2] % 8;
  const int margin = static_cast<std::int8_t>(data[3]);
  const std::string contents(reinterpret_cast<const char*>(data + 4), size - 4);

  Kodrin::EncodeHints hints;
  if (margin != -128) hints.set(Kodrin::EncodeHintType::MARGIN, margin);
  hints.set(Kodrin::EncodeHintType::CODE128_FORCE_CODESET_B, (data[0] & 0x80) != 0);
  try {
    const Kodrin::BitMatrix m = Kodrin::MultiFormatWriter().encode(contents, format, width, height, &hints);
    if (m.Width() < width || m.Height() < std::max(1, height)) std::abort();
    if (!m.getEnclosingRectangle()) std::abort();  // every symbol has bars
  } catch (const Kodrin::ArgumentException&) {
    // refused: contents the symbology cannot hold, or a negative margin
  }
  return 0;
}
