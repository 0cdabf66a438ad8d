// Arbitrary grey images through the multiple-barcode readers: the facade's DecodeMultiple (every
// reader, the page QR finder, the linear row scan) and the strip recursion and quadrant reader on
// their own. Reading must never throw, crash or hang, and every result must lie on the image.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/multi/ByQuadrantReader.h"
#include "kodrin/multi/GenericMultipleBarcodeReader.h"
#include "kodrin/multi/qrcode/QRCodeMultiReader.h"
#include "kodrin/reader/BarcodeReader.h"
#include "kodrin/reader/MultiFormatReader.h"

using namespace Kodrin;

namespace {

void checkOnImage(const std::optional<Multi::Results>& results, int width, int height) {
  if (!results) return;
  if (results->empty()) std::abort();  // "nothing" is nullopt, never an empty list
  for (const auto& r : *results) {
    if (!r || !r->ResultPoints()) std::abort();
    for (const auto& p : *r->ResultPoints())
      if (!(p.X() >= -2.0f && p.X() <= width + 2.0f && p.Y() >= -2.0f && p.Y() <= height + 2.0f))
        std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // The width from the first byte (8 to 263 pixels); the rest of the input is the pixels, as
  // many full rows as it holds. Bytes map to black or white mostly, so patterns survive
  // binarization.
  const int width = 8 + data[0];
  const std::uint8_t flags = data[1];
  std::span<const std::uint8_t> bytes(data + 2, size - 2);
  const int height = static_cast<int>(bytes.size() / static_cast<std::size_t>(width));
  if (height < 8) return 0;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = (flags & 64) ? bytes[i] : (bytes[i] & 1 ? 0 : 255);
  // Upscaled 2x so that finder patterns and bars of more than a pixel can appear.
  if (flags & 32) {
    std::vector<std::uint8_t> big(pixels.size() * 4);
    for (int y = 0; y < 2 * height; ++y)
      for (int x = 0; x < 2 * width; ++x)
        big[static_cast<std::size_t>(y) * 2 * width + x] =
            pixels[static_cast<std::size_t>(y / 2) * width + x / 2];
    pixels.swap(big);
  }
  const int w = (flags & 32) ? 2 * width : width;
  const int h = (flags & 32) ? 2 * height : height;

  auto source = std::make_shared<RGBLuminanceSource>(pixels, w, h, BitmapFormat::Gray8);
  BarcodeReader reader;
  reader.setTryHarder(flags & 1);
  reader.setTryInverted(flags & 2);
  reader.setAutoRotate(flags & 4);
  if (flags & 8) reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::QR_CODE});
  checkOnImage(reader.DecodeMultiple(source), w, h);

  if (flags & 16) {
    BinaryBitmap bitmap(std::make_shared<HybridBinarizer>(source));
    auto hints = std::make_shared<DecodeHints>();
    if (flags & 1) hints->set(DecodeHintType::TRY_HARDER, true);
    checkOnImage(Multi::QrCode::QRCodeMultiReader().decodeMultiple(bitmap, hints), w, h);
    auto single = std::make_shared<MultiFormatReader>();
    checkOnImage(Multi::GenericMultipleBarcodeReader(single).decodeMultiple(bitmap, hints), w, h);
    Multi::ByQuadrantReader(single).decode(bitmap, hints);
  }
  return 0;
}
