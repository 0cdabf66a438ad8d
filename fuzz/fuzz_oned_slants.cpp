// Arbitrary rows of bars drawn turned by any angle and read by the linear readers with try-harder,
// so that the search along slanted lines meets real bars at every angle, in every part of the
// image and at its edges. Input: two bytes of angle (degrees, modulo 360), a mode byte (pixels per
// module, bar height, contrast, noise, single or multiple reading), then run lengths of one to
// four modules, alternately light and dark. Reading must never throw, crash or hang, and every
// result has a text and finite points.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "FuzzRows.h"
#include "kodrin/core/BitArray.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GlobalHistogramBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/oned/MultiFormatOneDReader.h"

using namespace Kodrin;

namespace {

void check(const std::shared_ptr<Result>& result) {
  if (!result) return;
  if (!result->Text()) __builtin_trap();
  if (const auto& points = result->ResultPoints())
    for (const auto& p : *points)
      if (!std::isfinite(p.X()) || !std::isfinite(p.Y())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > 512) return 0;
  const int degrees = (data[0] | data[1] << 8) % 360;
  const std::uint8_t mode = data[2];
  const int module = 1 + (mode & 3);
  const BitArray row = KodrinFuzz::rowFrom(data + 3, size - 3, true, 0x3, module);
  const int quiet = 10 * module;
  const int length = row.Size() + 2 * quiet;
  if (length > 300) return 0;
  const int barHeight = 12 + ((mode >> 2) & 7) * 12;

  // The bars drawn about the image's centre, turned `degrees` clockwise.
  const int side = static_cast<int>(std::ceil(std::hypot(length, barHeight))) + 16;
  const double radians = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  const int dark = (mode & 32) ? 110 : 30;
  const int light = (mode & 32) ? 160 : 220;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  std::uint32_t noise = 0x9E3779B9u ^ static_cast<std::uint32_t>(size);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double dx = x - side / 2.0, dy = y - side / 2.0;
      // Back to the unturned symbol, its left end at 0 and its bars' middle at 0.
      const double u = dx * c + dy * s + length / 2.0;
      const double v = -dx * s + dy * c;
      int value = light;
      if (u >= quiet && u < length - quiet && std::abs(v) < barHeight / 2.0 &&
          row.get(static_cast<int>(u) - quiet))
        value = dark;
      if (mode & 64) {
        noise = noise * 1664525u + 1013904223u;
        value += static_cast<int>(noise >> 27) - 16;
      }
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(value < 0     ? 0
                                    : value > 255 ? 255
                                                  : value);
    }

  auto hints = std::make_shared<DecodeHints>();
  hints->set(DecodeHintType::TRY_HARDER, true);
  hints->set(DecodeHintType::POSSIBLE_FORMATS,
             std::vector<BarcodeFormat>{BarcodeFormat::EAN_13, BarcodeFormat::EAN_8, BarcodeFormat::UPC_A,
                                        BarcodeFormat::UPC_E, BarcodeFormat::CODE_39, BarcodeFormat::CODE_93,
                                        BarcodeFormat::CODE_128, BarcodeFormat::ITF, BarcodeFormat::CODABAR});
  BinaryBitmap image(std::make_shared<GlobalHistogramBinarizer>(
      std::make_shared<RGBLuminanceSource>(pixels, side, side, true)));
  OneD::MultiFormatOneDReader reader(hints);
  if (mode & 128) {
    if (auto results = reader.decodeMultiple(image, hints))
      for (const auto& result : *results) check(result);
  } else {
    check(reader.decode(image, hints));
  }
  return 0;
}
