// PDF417Writer on arbitrary texts and options (compaction, level, compact, dimension limits,
// character set, margin, size). It may refuse with its own errors but never crash; a symbol it
// writes for valid UTF-8 must read back, through our reader, as exactly that text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/pdf417/PDF417Reader.h"
#include "kodrin/pdf417/PDF417Writer.h"

using namespace Kodrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const std::uint8_t flags = data[0];
  const int level = data[1] % 10 - (data[1] >= 250 ? 3 : 0);
  const int minCols = data[2] % 32, maxCols = data[3] % 32;
  const int minRows = data[4] % 93, maxRows = data[5] % 93;
  const std::string text(reinterpret_cast<const char*>(data + 6), size - 6);

  EncodeHints hints;
  hints.set(EncodeHintType::PDF417_COMPACTION, static_cast<Compaction>(flags & 3));
  hints.set(EncodeHintType::ERROR_CORRECTION, level);
  if (flags & 4) hints.set(EncodeHintType::PDF417_COMPACT, true);
  if (flags & 8)
    hints.set(EncodeHintType::PDF417_DIMENSIONS,
              std::make_shared<const Dimensions>(minCols, maxCols, minRows, maxRows));
  if (flags & 16) hints.set(EncodeHintType::CHARACTER_SET, std::string(flags & 32 ? "UTF-8" : "Shift_JIS"));
  if (flags & 64) hints.set(EncodeHintType::MARGIN, static_cast<int>(data[2]) - 8);
  const int width = (flags & 128) ? data[3] * 8 : 0;
  const int height = (flags & 128) ? data[4] * 8 : 0;

  BitMatrix matrix(1, 1);
  try {
    matrix = PDF417::PDF417Writer().encode(text, BarcodeFormat::PDF_417, width, height, &hints);
  } catch (const WriterException&) {
    return 0;
  } catch (const ArgumentException&) {
    return 0;
  }
  // The round trip: only for valid UTF-8 (invalid bytes become U+FFFD) and modest images.
  if (toUtf8(toCodePoints(text)) != text || text.empty()) return 0;
  if (static_cast<std::int64_t>(matrix.Width()) * matrix.Height() > 4000000) return 0;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(matrix.Width()) *
                                   static_cast<std::size_t>(matrix.Height()));
  for (int y = 0; y < matrix.Height(); y++)
    for (int x = 0; x < matrix.Width(); x++)
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(matrix.Width()) +
             static_cast<std::size_t>(x)] = matrix.get(x, y) ? 0 : 255;
  // A quiet zone of at least a few modules lets the reader find the start pattern.
  if ((flags & 64) && data[2] < 12) return 0;
  auto source =
      std::make_shared<RGBLuminanceSource>(pixels, matrix.Width(), matrix.Height(), BitmapFormat::Gray8);
  BinaryBitmap bitmap(std::make_shared<HybridBinarizer>(source));
  const auto result = PDF417::PDF417Reader().decode(bitmap);
  if (!result || result->Text() != text) std::abort();
  return 0;
}
