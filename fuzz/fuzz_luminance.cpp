// Arbitrary bytes, sizes and formats into every luminance source, then crop, rotation, inversion
// and both binarizers over whatever was built. The documented errors are fine; anything else
// (a crash, undefined behaviour, an undocumented exception) is a finding.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/core/WriteableBitmap.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/BitmapLuminanceSource.h"
#include "kodrin/image/GlobalHistogramBinarizer.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/PlanarYUVLuminanceSource.h"
#include "kodrin/image/RGBLuminanceSource.h"

using namespace Kodrin;

namespace {

// Reads little-endian fields from the front of the input; zeros once it runs out.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::int16_t i16() { return static_cast<std::int16_t>(byte() | (byte() << 8)); }
  std::int32_t i32() {
    std::uint32_t v = byte();
    v |= static_cast<std::uint32_t>(byte()) << 8;
    v |= static_cast<std::uint32_t>(byte()) << 16;
    v |= static_cast<std::uint32_t>(byte()) << 24;
    return static_cast<std::int32_t>(v);
  }
};

// Sizes: usually small and possibly negative; sometimes any 32-bit value, so that the size checks
// see overflowing products. Valid images above 2^18 pixels are skipped to keep runs fast.
bool dimensions(Reader& in, int& width, int& height) {
  if (in.byte() & 0x80) {
    width = in.i32();
    height = in.i32();
  } else {
    width = in.i16() % 256;
    height = in.i16() % 256;
  }
  const std::int64_t area = std::int64_t{width} * height;
  return width < 0 || height < 0 || area <= (std::int64_t{1} << 18) || area > (std::int64_t{1} << 28);
}

void exercise(const std::shared_ptr<LuminanceSource>& source, Reader& in) {
  const int width = source->Width();
  const int height = source->Height();
  const auto matrix = source->Matrix();
  if (matrix.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) std::abort();
  std::vector<std::uint8_t> row;
  for (int i = 0; i < 3; ++i) {
    try {
      source->getRow(in.i16(), row);
    } catch (const IndexOutOfRangeException&) {
    } catch (const ArgumentException&) {
    }
  }
  // The text has a line per row even for an empty row, so bound the height as well.
  if (height <= 4096 && static_cast<std::int64_t>(width) * height <= 4096) (void)source->ToString();

  std::shared_ptr<LuminanceSource> derived = source;
  const std::uint8_t ops = in.byte();
  try {
    if (ops & 1) derived = derived->crop(in.i16(), in.i16(), in.i16(), in.i16());
    if (ops & 2) derived = derived->rotateCounterClockwise();
    if (ops & 4) derived = derived->invert();
    if (ops & 8) derived = derived->rotateCounterClockwise45();
  } catch (const IndexOutOfRangeException&) {
  } catch (const ArgumentException&) {
  } catch (const NotSupportedException&) {
  }

  std::shared_ptr<Binarizer> binarizer;
  if (ops & 16)
    binarizer = std::make_shared<GlobalHistogramBinarizer>(derived);
  else
    binarizer = std::make_shared<HybridBinarizer>(derived);
  BinaryBitmap bitmap(binarizer);
  // A width or height of 0 makes rows and matrices fail with the bit containers' size errors.
  if (derived->Width() < 1 || derived->Height() < 1) return;
  BitArray bits;
  for (int y = 0; y < derived->Height(); y += std::max(1, derived->Height() / 8)) {
    BitArray* black = bitmap.getBlackRow(y, bits);
    if (black && black != &bits) std::abort();
  }
  const auto black = bitmap.BlackMatrix();
  if (black && (black->Width() != derived->Width() || black->Height() != derived->Height())) std::abort();
  if (bitmap.BlackMatrix() != black) std::abort();
  if (ops & 32) {
    try {
      (void)bitmap.crop(in.i16(), in.i16(), in.i16(), in.i16())->BlackMatrix();
    } catch (const IndexOutOfRangeException&) {
    } catch (const ArgumentException&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const std::uint8_t kind = in.byte() % 4;
  int width = 0, height = 0;
  if (!dimensions(in, width, height)) return 0;
  try {
    std::shared_ptr<LuminanceSource> source;
    switch (kind) {
      case 0: {  // raw buffer, any format value (including ones outside the enumeration)
        const auto format = static_cast<BitmapFormat>(in.byte() % 12);
        const std::span<const std::uint8_t> pixels(in.data, in.size);
        source = std::make_shared<RGBLuminanceSource>(pixels, width, height, format);
        break;
      }
      case 1:
        source = std::make_shared<RGB565LuminanceSource>(std::span<const std::uint8_t>(in.data, in.size),
                                                         width, height);
        break;
      case 2: {  // planar YUV window
        const int left = in.i16(), top = in.i16(), windowWidth = in.i16(), windowHeight = in.i16();
        const bool reverse = in.byte() & 1;
        auto yuv = std::make_shared<std::vector<std::uint8_t>>(in.data, in.data + in.size);
        source = std::make_shared<PlanarYUVLuminanceSource>(yuv, width, height, left, top, windowWidth,
                                                            windowHeight, reverse);
        break;
      }
      default: {  // writeable bitmap
        Platform::WriteableBitmap bitmap(width, height);
        auto buffer = bitmap.PixelBuffer();
        std::copy_n(in.data, std::min(buffer.size(), in.size), buffer.begin());
        source = std::make_shared<BitmapLuminanceSource>(bitmap);
        break;
      }
    }
    exercise(source, in);
  } catch (const IndexOutOfRangeException&) {
  } catch (const ArithmeticException&) {
  } catch (const ArgumentException&) {
  }
  return 0;
}
