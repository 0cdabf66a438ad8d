// AztecReader on arbitrary small grey images, under both binarizers, with and without a point
// callback, by default and trying harder: the bull's-eye at the centre, the ring search over the
// whole image, the mode message, sampling and decoding. Reading must never throw, crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "FuzzImages.h"
#include "kodrin/aztec/AztecReader.h"

using namespace Kodrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int width = 1 + data[0];
  const int height = 1 + data[1];
  const std::uint8_t flags = data[2];
  const int block = 1 + data[3] % 8;  // input bits as blocks: module grids, rings
  std::span<const std::uint8_t> body(data + 4, size - 4);
  if (body.empty()) return 0;

  BinaryBitmap bitmap = KodrinFuzz::fuzzBitmap(
      KodrinFuzz::fuzzPixels(body, width, height, flags & 0x10, block, block), width, height, flags & 1);
  auto hints = std::make_shared<DecodeHints>();
  if (flags & 8)
    hints->set(DecodeHintType::NEED_RESULT_POINT_CALLBACK, ResultPointCallback([](const ResultPoint&) {}));
  // Trying harder, a small image is also searched whole, interpolated.
  if (flags & 0x20) hints->set(DecodeHintType::TRY_HARDER, true);
  Aztec::AztecReader reader;
  reader.decode(bitmap, hints);
  return 0;
}
