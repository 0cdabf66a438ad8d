// Arbitrary pixel buffers (any width, height and pixel layout) through BarcodeReader::Decode, with
// the reader's modes switched by the input. The luminance source may refuse a buffer with its
// documented errors; once it exists, decoding must never throw, crash or hang.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/reader/BarcodeReader.h"

using namespace Kodrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  // Up to 2047 x 2047 pixels, but at most 2^20 of them, so each input stays quick.
  const int width = (data[0] | (data[1] << 8)) & 0x7FF;
  const int height = (data[2] | (data[3] << 8)) & 0x7FF;
  if (static_cast<long>(width) * height > (1L << 20)) return 0;
  const auto format = static_cast<BitmapFormat>(data[4] % 11);  // includes one value outside the enumeration
  const std::uint8_t flags = data[5];
  std::span<const std::uint8_t> pixels(data + 6, size - 6);
  static const std::uint8_t empty = 0;
  if (pixels.empty()) pixels = std::span<const std::uint8_t>(&empty, 0);

  std::shared_ptr<LuminanceSource> source;
  try {
    source = std::make_shared<RGBLuminanceSource>(pixels, width, height, format);
  } catch (const ArgumentException&) {
    return 0;  // bad size or format
  } catch (const ArithmeticException&) {
    return 0;  // Unknown format of an empty image
  } catch (const IndexOutOfRangeException&) {
    return 0;  // buffer ends inside a pixel
  }

  BarcodeReader reader;
  reader.setTryHarder(flags & 1);
  reader.setTryInverted(flags & 2);
  reader.setAutoRotate(flags & 4);
  reader.setPureBarcode(flags & 8);
  if (flags & 16) reader.Options()->Hints().set(DecodeHintType::ASSUME_GS1, true);
  if (flags & 32) reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128});
  if (flags & 64) reader.addResultPointFound([](const ResultPoint&) {});
  reader.Decode(source);
  if (flags & 128) reader.DecodeMultiple(source);
  return 0;
}
