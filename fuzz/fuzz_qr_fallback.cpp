// The QR passes that run after the finder search read nothing: the fallback detector on a module
// pattern grown from the input (finder-like blocks come easily), and the grey resampling and
// mean-window threshold on the input as pixels, with the radius the input picks; the modules read
// from the finding matrix or, as the fine pass does, from a second threshold of the same pixels.
// Nothing may throw, crash or hang; every grid offered must have a valid QR dimension.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/image/GreyResampling.h"
#include "kodrin/qrcode/decoder/Decoder.h"
#include "kodrin/qrcode/detector/FallbackDetector.h"

using namespace Kodrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const int width = 1 + data[0];
  const int height = 1 + data[1];
  const int block = 1 + data[2] % 8;
  const int radius = 1 + data[3] % 64;
  const int rowStep = 1 + data[4] % 3;
  std::span<const std::uint8_t> body(data + 5, size - 5);
  if (body.empty()) return 0;

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const int blocksPerRow = (width + block - 1) / block;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto bit = static_cast<std::size_t>((y / block) * blocksPerRow + x / block);
      const bool dark = (body[(bit / 8) % body.size()] >> (bit % 8)) & 1;
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          dark ? static_cast<std::uint8_t>(body[bit % body.size()] % 100) : 255;
    }

  const GreyPixels half = downscaleByTwo(pixels, width, height);
  const GreyPixels twice = upscaleByTwo(pixels, width, height);
  if (half.pixels.size() != static_cast<std::size_t>(half.width) * static_cast<std::size_t>(half.height) ||
      twice.pixels.size() != static_cast<std::size_t>(twice.width) * static_cast<std::size_t>(twice.height))
    std::abort();
  const BitMatrix matrix = localMeanThreshold(pixels, width, height, radius, data[3] >> 6);

  const BitMatrix modules = localMeanThreshold(pixels, width, height, 1 + (data[4] >> 2) % 16, 0);

  QrCode::Internal::FallbackDetector detector(matrix);
  if (data[4] & 0x80) detector.readModulesFrom(modules);
  QrCode::Internal::Decoder decoder;
  detector.detect(detector.candidates(rowStep), 16, [&](const Common::DetectorResult& grid) {
    const int dimension = grid.Bits()->Width();
    if (dimension < 21 || dimension > 177 || dimension % 4 != 1 || grid.Bits()->Height() != dimension)
      std::abort();
    try {
      return decoder.decode(*grid.Bits()) != nullptr;
    } catch (const ReaderException&) {
      return false;  // a format error is an unreadable grid, as in the reader
    }
  });
  return 0;
}
