// PDF417Reader on arbitrary grey images up to 512 x 256 pixels, under both binarizers, one symbol
// and every symbol, by default and trying harder; module pictures may be turned by an angle, which
// sends them through the search of turned regions. Reading must never throw, crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "FuzzImages.h"
#include "kodrin/pdf417/PDF417Reader.h"

using namespace Kodrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const int width = 1 + data[0] * 2;
  const int height = 1 + data[1];
  const std::uint8_t flags = data[2];
  // Input bits as modules of moduleWidth x rowHeight pixels: the shape of a stacked symbol, so
  // guard patterns and codewords grow easily.
  const int moduleWidth = 1 + data[3] % 4;
  const int rowHeight = 1 + data[4] % 12;
  std::span<const std::uint8_t> body(data + 5, size - 5);
  if (body.empty()) return 0;

  // With 0x20 the module grid is turned about the image's centre by 0..357 degrees (body[0]), which
  // sends it through the search of turned regions.
  const double degrees = (flags & 0x20) ? body[0] * 1.4 : 0;
  BinaryBitmap bitmap = KodrinFuzz::fuzzBitmap(
      KodrinFuzz::fuzzPixels(body, width, height, flags & 0x10, moduleWidth, rowHeight, degrees), width,
      height, flags & 1);
  auto hints = std::make_shared<DecodeHints>();
  if (flags & 4) hints->set(DecodeHintType::TRY_HARDER, true);
  PDF417::PDF417Reader reader;
  if (flags & 2)
    reader.decodeMultiple(bitmap, hints);
  else
    reader.decode(bitmap, hints);
  return 0;
}
