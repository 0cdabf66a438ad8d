// Arbitrary grey images through the MaxiCode reader: the pure sampling and the bull's-eye search
// with its ring measurement, turn search and grid sampling. Never a throw, crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/maxicode/MaxiCodeReader.h"

using namespace Kodrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Up to 1023 x 1023 pixels, one byte each (missing ones white); at most 2^19 pixels.
  const int width = 1 + ((data[0] | (data[1] << 8)) & 0x3FF);
  const std::uint8_t flags = data[2];
  const std::size_t available = size - 3;
  const int height = 1 + static_cast<int>(available / static_cast<std::size_t>(width));
  if (static_cast<long>(width) * height > (1L << 19)) return 0;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255);
  std::copy_n(data + 3, std::min(available, pixels.size()), pixels.begin());

  auto source = std::make_shared<RGBLuminanceSource>(pixels, width, height, BitmapFormat::Gray8);
  BinaryBitmap bitmap(std::make_shared<HybridBinarizer>(source));
  auto hints = std::make_shared<DecodeHints>();
  if (flags & 1) hints->set(DecodeHintType::PURE_BARCODE, true);
  if (flags & 2) hints->set(DecodeHintType::TRY_HARDER, true);
  MaxiCode::MaxiCodeReader reader;
  auto result = reader.decode(bitmap, (flags & 4) ? hints : nullptr);
  if (result && !result->Text()) __builtin_trap();
  return 0;
}
