// DataMatrixReader on arbitrary small grey images, under both binarizers, with and without
// try-harder and as pure images: the white-rectangle detection, the wider search from many
// starting points (its finder and timing check, every nearby size, the mirrored grid), sampling
// and decoding. Reading must never throw, crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "FuzzImages.h"
#include "kodrin/datamatrix/DataMatrixReader.h"

using namespace Kodrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int width = 1 + data[0];
  const int height = 1 + data[1];
  const std::uint8_t flags = data[2];
  const int block = 1 + data[3] % 8;  // input bits as blocks: module grids
  std::span<const std::uint8_t> body(data + 4, size - 4);
  if (body.empty()) return 0;

  // In block mode the grid may be turned by a multiple of 15 degrees.
  const double degrees = 15.0 * (flags >> 5);
  BinaryBitmap bitmap =
      KodrinFuzz::fuzzBitmap(KodrinFuzz::fuzzPixels(body, width, height, flags & 0x10, block, block, degrees),
                             width, height, flags & 1);
  auto hints = std::make_shared<DecodeHints>();
  if (flags & 2) hints->set(DecodeHintType::TRY_HARDER, true);
  if (flags & 4) hints->set(DecodeHintType::PURE_BARCODE, true);
  DataMatrix::DataMatrixReader reader;
  auto result = reader.decode(bitmap, hints);
  if (result && !result->Text()) __builtin_trap();
  return 0;
}
