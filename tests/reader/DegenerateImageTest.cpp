// Buffers with no rows or columns, or fewer bytes than their size claims: decoding them finds
// nothing and never throws, in every reading mode, whether the reader has read before or not.
// Only the errors the luminance source names for misuse (a buffer ending inside a pixel) remain.
#include <gtest/gtest.h>

#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/reader/BarcodeReader.h"

using namespace Kodrin;

namespace {

struct Buffer {
  int width;
  int height;
  BitmapFormat format;
  std::size_t bytes;
};

}  // namespace

TEST(DegenerateImage, NoPixelsOrTooFewBytesFindNothingWithoutThrowing) {
  const std::vector<Buffer> buffers = {
      {16, 0, BitmapFormat::Gray8, 1},  // the reproducer fuzzing found
      {0, 16, BitmapFormat::Gray8, 1},      {0, 0, BitmapFormat::Gray8, 1},
      {16, 0, BitmapFormat::RGB24, 3},      {0, 5, BitmapFormat::RGBA32, 4},
      {16, 16, BitmapFormat::Gray8, 1},  // short: the rest reads as black
      {1, 1, BitmapFormat::Gray8, 1},       {1, 3000, BitmapFormat::Gray8, 3000},  // one column
      {3000, 1, BitmapFormat::Gray8, 3000},                                        // one row
      {2, 2, BitmapFormat::RGB24, 12},
  };
  for (int mode = 0; mode < 16; ++mode) {
    BarcodeReader reader;
    reader.setTryHarder(mode & 1);
    reader.setTryInverted(mode & 2);
    reader.setAutoRotate(mode & 4);
    reader.setPureBarcode(mode & 8);
    for (const auto& b : buffers) {
      SCOPED_TRACE(::testing::Message()
                   << b.width << "x" << b.height << " format " << static_cast<int>(b.format) << " bytes "
                   << b.bytes << " mode " << mode);
      const std::vector<std::uint8_t> pixels(b.bytes, 0x80);
      EXPECT_NO_THROW(EXPECT_EQ(reader.Decode(pixels, b.width, b.height, b.format), nullptr));
      EXPECT_NO_THROW(EXPECT_FALSE(reader.DecodeMultiple(pixels, b.width, b.height, b.format).has_value()));
    }
  }
}

TEST(DegenerateImage, ABufferEndingInsideAPixelIsTheSourcesMisuseError) {
  BarcodeReader reader;
  const std::vector<std::uint8_t> sevenBytes(7, 0);  // 4 x 4 RGB24 needs 48; the third pixel is cut
  EXPECT_THROW(reader.Decode(sevenBytes, 4, 4, BitmapFormat::RGB24), IndexOutOfRangeException);
  EXPECT_THROW(reader.DecodeMultiple(sevenBytes, 4, 4, BitmapFormat::RGB24), IndexOutOfRangeException);
}
