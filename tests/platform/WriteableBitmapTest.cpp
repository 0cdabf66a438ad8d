// The writeable-bitmap stand-in: size, pixel buffer layout and counted redraw requests.
#include <gtest/gtest.h>

#include "kodrin/core/Errors.h"
#include "kodrin/core/WriteableBitmap.h"

namespace Kodrin::Platform {
namespace {

TEST(WriteableBitmapTest, HoldsFourBytesPerPixelAndCountsRedraws) {
  WriteableBitmap bitmap(3, 2);
  EXPECT_EQ(bitmap.PixelWidth(), 3);
  EXPECT_EQ(bitmap.PixelHeight(), 2);
  // 3 x 2 pixels at four bytes each gives 24 bytes, all zero at first.
  ASSERT_EQ(bitmap.PixelBuffer().size(), 24u);
  for (const auto b : bitmap.PixelBuffer()) EXPECT_EQ(b, 0);
  // Pixels are row-major, so pixel (2,1) is number 1*3+2 = 5 and takes bytes 20 to 23. The write
  // goes through the mutable buffer and the read through the const one.
  bitmap.PixelBuffer()[4 * 5 + 2] = 255;  // red of the last pixel
  EXPECT_EQ(static_cast<const WriteableBitmap&>(bitmap).PixelBuffer()[22], 255);
  EXPECT_EQ(bitmap.InvalidateCount(), 0);
  bitmap.Invalidate();
  bitmap.Invalidate();
  EXPECT_EQ(bitmap.InvalidateCount(), 2);
  // A zero width gives an empty buffer, not an error.
  EXPECT_EQ(WriteableBitmap(0, 5).PixelBuffer().size(), 0u);
}

TEST(WriteableBitmapTest, RejectsNegativeAndOversizedDimensions) {
  EXPECT_THROW(WriteableBitmap(-1, 2), ArgumentException);
  EXPECT_THROW(WriteableBitmap(2, -1), ArgumentException);
  // Each side is positive here, but the pixel count is too large, so construction throws.
  EXPECT_THROW(WriteableBitmap(65536, 65536), ArgumentException);
  EXPECT_THROW(WriteableBitmap(2147483647, 2147483647), ArgumentException);
}

}  // namespace
}  // namespace Kodrin::Platform
