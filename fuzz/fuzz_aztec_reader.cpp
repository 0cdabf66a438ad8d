// AztecReader on arbitrary small grey images, under both binarizers, with and without a point
// callback: the bull's-eye at the centre, the ring search over the whole image, the mode
// message, sampling and decoding. Reading must never throw, crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kodrin/aztec/AztecReader.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GlobalHistogramBinarizer.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"

using namespace Kodrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int width = 1 + data[0];
  const int height = 1 + data[1];
  const std::uint8_t flags = data[2];
  const std::uint8_t scale = data[3];
  std::span<const std::uint8_t> body(data + 4, size - 4);
  if (body.empty()) return 0;

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (flags & 0x10) {
    // Input bits as black and white blocks of (1 + scale % 8) pixels: module grids, rings.
    const int block = 1 + scale % 8;
    const int blocksPerRow = (width + block - 1) / block;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::size_t bit = static_cast<std::size_t>((y / block) * blocksPerRow + x / block);
        const bool black = (body[(bit / 8) % body.size()] >> (bit % 8)) & 1;
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
            black ? 0 : 255;
      }
  } else {
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = body[i % body.size()];
  }

  auto source = std::make_shared<RGBLuminanceSource>(pixels, width, height, BitmapFormat::Gray8);
  std::shared_ptr<Binarizer> binarizer;
  if (flags & 1)
    binarizer = std::make_shared<HybridBinarizer>(source);
  else
    binarizer = std::make_shared<GlobalHistogramBinarizer>(source);
  BinaryBitmap bitmap(binarizer);

  auto hints = std::make_shared<DecodeHints>();
  if (flags & 8)
    hints->set(DecodeHintType::NEED_RESULT_POINT_CALLBACK, ResultPointCallback([](const ResultPoint&) {}));
  Aztec::AztecReader reader;
  reader.decode(bitmap, hints);
  return 0;
}
