// PixelData and its hand-over to the writeable bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kodrin/core/WriteableBitmap.h"
#include "kodrin/rendering/BitMatrixToBitmap.h"
#include "kodrin/rendering/PixelData.h"
#include "kodrin/rendering/PixelDataRenderer.h"

using namespace Kodrin;
using namespace Kodrin::Rendering;

TEST(PixelData, PropertiesAndHeightAlias) {
  PixelData p;
  EXPECT_EQ(p.Width(), 0);
  EXPECT_EQ(p.Heigth(), 0);
  EXPECT_TRUE(p.Pixel().empty());
  p.setWidth(3);
  p.setHeigth(2);
  EXPECT_EQ(p.Height(), 2);
  p.setHeight(4);
  EXPECT_EQ(p.Heigth(), 4);
  p.setPixel({1, 2, 3});
  EXPECT_EQ(p.Pixel().size(), 3u);
}

TEST(PixelData, ToBitmapCopiesEveryByteAndAsksForRedraw) {
  BitMatrix m(3, 2);
  m.set(1, 0);
  m.set(2, 1);
  PixelDataRenderer r;
  r.setBackground(Platform::Color::FromArgb(9, 8, 7, 6));
  const PixelData p = r.Render(m, BarcodeFormat::QR_CODE, std::nullopt);
  const Platform::WriteableBitmap bitmap = p.ToBitmap();
  EXPECT_EQ(bitmap.PixelWidth(), 3);
  EXPECT_EQ(bitmap.PixelHeight(), 2);
  EXPECT_EQ(bitmap.InvalidateCount(), 1);
  ASSERT_EQ(bitmap.PixelBuffer().size(), p.Pixel().size());
  EXPECT_TRUE(std::equal(p.Pixel().begin(), p.Pixel().end(), bitmap.PixelBuffer().begin()));
}

TEST(PixelData, ToBitmapNeverWritesPastTheBitmap) {
  // Width, Heigth and Pixel are set independently and may disagree.
  PixelData tooMuch(2, 2, std::vector<std::uint8_t>(17, 0xFF));
  try {
    tooMuch.ToBitmap();
    FAIL() << "expected ArgumentException";
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.paramName(), "Pixel");
  }
  PixelData tooLittle(2, 2, std::vector<std::uint8_t>(5, 0xFF));
  const auto bitmap = tooLittle.ToBitmap();
  EXPECT_EQ(bitmap.PixelBuffer()[4], 0xFF);
  EXPECT_EQ(bitmap.PixelBuffer()[5], 0);  // the rest stays as the bitmap was created
  PixelData negative(-1, 2, {});
  EXPECT_THROW(negative.ToBitmap(), ArgumentException);
}

TEST(BitMatrixToBitmap, RendersTheMatrixAtTheDefaultSize) {
  BitMatrix m(20, 20);
  m.setRegion(0, 0, 20, 20);
  // As EAN_8 without text: no band even though EAN_8 has one when text is given.
  const PixelData p = ToBitmap(m);
  EXPECT_EQ(p.Width(), 100);
  EXPECT_EQ(p.Heigth(), 100);
  EXPECT_EQ(p.Pixel()[(99u * 100u + 99u) * 4u], 0);  // scale 5 covers the whole image

  // With a format and text the given matrix is drawn, with the format's text band.
  const PixelData banded = ToBitmap(m, BarcodeFormat::CODE_128, "12345");
  EXPECT_EQ(banded.Width(), 100);
  EXPECT_EQ(banded.Pixel()[(19u * 100u) * 4u], 0);    // matrix row 3 (scale 5) still bars
  EXPECT_EQ(banded.Pixel()[(20u * 100u) * 4u], 255);  // matrix rows 4..19 are the band
  const PixelData qr = ToBitmap(m, BarcodeFormat::QR_CODE, "12345");
  EXPECT_EQ(qr.Pixel(), p.Pixel());
}
