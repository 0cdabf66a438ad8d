// PDF417Reader on arbitrary grey images up to 512 x 256 pixels, under both binarizers, one symbol
// and every symbol, by default and trying harder; module pictures may be turned by an angle, which
// sends them through the search of turned regions. Reading must never throw, crash or hang.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GlobalHistogramBinarizer.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/pdf417/PDF417Reader.h"

using namespace Kodrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const int width = 1 + data[0] * 2;
  const int height = 1 + data[1];
  const std::uint8_t flags = data[2];
  const int moduleWidth = 1 + data[3] % 4;
  const int rowHeight = 1 + data[4] % 12;
  std::span<const std::uint8_t> body(data + 5, size - 5);
  if (body.empty()) return 0;

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (flags & 0x10) {
    // Input bits as modules of moduleWidth x rowHeight pixels, a row of modules per input row:
    // the shape of a stacked symbol, so guard patterns and codewords grow easily.
    // With 0x20 the module grid is turned about the image's centre by 0..357 degrees (body[0]).
    const int modulesPerRow = (width + moduleWidth - 1) / moduleWidth;
    const double angle = (flags & 0x20) ? body[0] * 1.4 * 3.14159265358979 / 180 : 0;
    const double c = std::cos(angle), s = std::sin(angle);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double dx = x - width / 2.0, dy = y - height / 2.0;
        const int mx = static_cast<int>(std::floor(dx * c + dy * s + width / 2.0));
        const int my = static_cast<int>(std::floor(-dx * s + dy * c + height / 2.0));
        if (mx < 0 || my < 0 || mx >= width || my >= height) {
          pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)] = 255;
          continue;
        }
        const std::size_t bit = static_cast<std::size_t>((my / rowHeight) * modulesPerRow + mx / moduleWidth);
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
  if (flags & 4) hints->set(DecodeHintType::TRY_HARDER, true);
  PDF417::PDF417Reader reader;
  if (flags & 2)
    reader.decodeMultiple(bitmap, hints);
  else
    reader.decode(bitmap, hints);
  return 0;
}
