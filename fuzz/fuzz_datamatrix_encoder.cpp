// The Data Matrix writer over arbitrary texts and options (default encodation, shape, minimum and
// maximum size). It may only fail with its documented errors; every symbol it writes must decode
// to exactly the text's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"
#include "kodrin/datamatrix/DataMatrixWriter.h"
#include "kodrin/datamatrix/decoder/Decoder.h"

using namespace Kodrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  EncodeHints hints;
  hints.set(EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION, data[0] % 7);  // 6 is refused
  hints.set(EncodeHintType::DATA_MATRIX_SHAPE, static_cast<SymbolShapeHint>(data[1] % 3));
  if (data[2] & 0x80)
    hints.set(EncodeHintType::MIN_SIZE, std::make_shared<const Dimension>(data[2] & 0x7F, data[2] & 0x7F));
  if (data[3] & 0x80)
    hints.set(EncodeHintType::MAX_SIZE,
              std::make_shared<const Dimension>(2 * (data[3] & 0x7F), 2 * (data[3] & 0x7F)));

  BitMatrix symbol(1);
  try {
    symbol = DataMatrix::DataMatrixWriter().encode(text, BarcodeFormat::DATA_MATRIX, 0, 0, &hints);
  } catch (const ArgumentException&) {
    return 0;  // empty text, a character the starting encodation cannot take, no symbol fits
  } catch (const InvalidOperationException&) {
    return 0;  // "Illegal mode: 6"
  }
  auto result = DataMatrix::Internal::Decoder().decode(symbol);
  if (!result || !result->Text()) std::abort();
  // The reader decodes bytes as ISO-8859-1: back to bytes, they must be the text's.
  std::string bytes;
  for (char32_t cp : toCodePoints(*result->Text())) {
    if (cp > 255) std::abort();
    bytes += static_cast<char>(cp);
  }
  if (bytes != text) std::abort();
  return 0;
}
