// The pixel renderer: scaling, surplus, the text band of one-dimensional symbols, colours, and the
// size cap on what options may ask for.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kodrin/rendering/PixelDataRenderer.h"

using namespace Kodrin;
using namespace Kodrin::Rendering;

namespace {

// A checkerboard: module (x, y) is set when x + y is even.
BitMatrix checkerboard(int width, int height) {
  BitMatrix m(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x + y) % 2 == 0) m.set(x, y);
  return m;
}

// Every module set.
BitMatrix solid(int width, int height) {
  BitMatrix m(width, height);
  m.setRegion(0, 0, width, height);
  return m;
}

std::shared_ptr<EncodingOptions> sized(int width, int height) {
  auto o = std::make_shared<EncodingOptions>();
  o->setWidth(width);
  o->setHeight(height);
  return o;
}

// B, G, R, A of pixel (x, y).
std::array<std::uint8_t, 4> pixelAt(const PixelData& p, int x, int y) {
  // Four bytes per pixel, row-major. The size_t arithmetic keeps the index out of int range, and
  // at throws on a read past the buffer.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.Width()) + x) * 4;
  return {p.Pixel().at(i), p.Pixel().at(i + 1), p.Pixel().at(i + 2), p.Pixel().at(i + 3)};
}

// Opaque black and white in B, G, R, A order, the renderer's default foreground and background.
constexpr std::array<std::uint8_t, 4> kBlack{0, 0, 0, 255};
constexpr std::array<std::uint8_t, 4> kWhite{255, 255, 255, 255};

// Count of rows that hold at least one foreground pixel.
int rowsWithBars(const PixelData& p) {
  int rows = 0;
  for (int y = 0; y < p.Heigth(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (pixelAt(p, x, y) == kBlack) {
        ++rows;
        break;
      }
  return rows;
}

}  // namespace

TEST(PixelDataRenderer, Defaults) {
  PixelDataRenderer r;
  EXPECT_EQ(r.Foreground(), Platform::Colors::Black);
  EXPECT_EQ(r.Background(), Platform::Colors::White);
  EXPECT_EQ(r.FontFamily(), nullptr);
  EXPECT_EQ(PixelDataRenderer::DefaultFontFamily(), nullptr);
  EXPECT_EQ(r.FontSize(), 10.0);
  // The family is held by shared pointer; the size is a double, so fractional sizes are kept.
  auto family = std::make_shared<const Platform::FontFamily>("Sans");
  r.setFontFamily(family);
  r.setFontSize(12.5);
  EXPECT_EQ(r.FontFamily()->Name(), "Sans");
  EXPECT_EQ(r.FontSize(), 12.5);
}

TEST(PixelDataRenderer, QrMatrixScalesIntoTopLeftCorner) {
  PixelDataRenderer r;
  const BitMatrix m = checkerboard(21, 21);
  // A 21-module matrix in 100 by 100 pixels. 100 / 21 gives a whole scale of 4, so the symbol
  // covers 84 pixels from the top-left and the remaining 16 on each axis are background.
  const PixelData p = r.Render(m, BarcodeFormat::QR_CODE, "text", sized(100, 100).get());
  ASSERT_EQ(p.Width(), 100);
  ASSERT_EQ(p.Heigth(), 100);
  // Height and Heigth read the same value.
  EXPECT_EQ(p.Height(), 100);
  ASSERT_EQ(p.Pixel().size(), 100u * 100u * 4u);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const bool inSymbol = x < 84 && y < 84;
      // Inside the symbol, pixel (x, y) shows module (x / 4, y / 4).
      const auto expected = inSymbol && m.get(x / 4, y / 4) ? kBlack : kWhite;
      ASSERT_EQ(pixelAt(p, x, y), expected) << x << "," << y;
    }
  }
}

TEST(PixelDataRenderer, SizeFollowsMatrixWithoutOrBelowOptions) {
  PixelDataRenderer r;
  const BitMatrix m = checkerboard(21, 21);
  const PixelData bare = r.Render(m, BarcodeFormat::QR_CODE, std::nullopt);
  EXPECT_EQ(bare.Width(), 21);
  EXPECT_EQ(bare.Heigth(), 21);
  // (20, 20) sums to 40, even, so black; (19, 20) sums to 39, so white.
  EXPECT_EQ(pixelAt(bare, 20, 20), kBlack);
  EXPECT_EQ(pixelAt(bare, 19, 20), kWhite);

  // Options smaller than the matrix never shrink it: 10 by 5 gives the same 21 by 21 pixels as no
  // options.
  const PixelData small = r.Render(m, BarcodeFormat::QR_CODE, std::nullopt, sized(10, 5).get());
  EXPECT_EQ(small.Width(), 21);
  EXPECT_EQ(small.Heigth(), 21);
  EXPECT_EQ(small.Pixel(), bare.Pixel());

  // Scale is the smaller of the two whole factors; surplus lies right and below.
  const PixelData wide = r.Render(m, BarcodeFormat::QR_CODE, std::nullopt, sized(70, 45).get());
  // 70 / 21 is 3 and 45 / 21 is 2, so the scale is 2 and the symbol covers 42 by 42 pixels of the
  // 70 by 45 image.
  EXPECT_EQ(wide.Width(), 70);
  EXPECT_EQ(wide.Heigth(), 45);
  EXPECT_EQ(pixelAt(wide, 41, 41), kBlack);  // module (20, 20) at scale 2
  EXPECT_EQ(pixelAt(wide, 42, 0), kWhite);   // surplus column (module (21, 0) would not exist)
  EXPECT_EQ(pixelAt(wide, 0, 42), kWhite);   // surplus row
  EXPECT_EQ(pixelAt(wide, 69, 44), kWhite);
}

TEST(PixelDataRenderer, TextBandOfOneDimensionalFormats) {
  PixelDataRenderer r;
  const BitMatrix bars = solid(200, 50);
  // Width and height 0 are below the matrix size, so the image stays 200 by 50 and only the text
  // band changes.
  auto pure = sized(0, 0);
  pure->setPureBarcode(true);
  auto notPure = sized(0, 0);
  notPure->setPureBarcode(false);
  struct Case {
    BarcodeFormat format;
    std::optional<std::string> content;
    const EncodingOptions* options;
    int barRows;
  };
  // Where a band is drawn it takes the bottom 16 of the 50 rows, leaving 34 bar rows. Pure
  // barcode, null or empty content, and CODE_93, UPC_E, QR_CODE and PDF_417 get no band and keep
  // all 50.
  const Case cases[] = {
      {BarcodeFormat::CODE_128, "hello", nullptr, 34},
      {BarcodeFormat::CODE_128, "hello", notPure.get(), 34},
      {BarcodeFormat::CODE_128, "hello", pure.get(), 50},
      {BarcodeFormat::CODE_128, std::nullopt, nullptr, 50},
      {BarcodeFormat::CODE_128, "", nullptr, 50},
      {BarcodeFormat::CODE_39, "A", nullptr, 34},
      {BarcodeFormat::EAN_13, "A", nullptr, 34},
      {BarcodeFormat::EAN_8, "A", nullptr, 34},
      {BarcodeFormat::CODABAR, "A", nullptr, 34},
      {BarcodeFormat::ITF, "A", nullptr, 34},
      {BarcodeFormat::UPC_A, "A", nullptr, 34},
      {BarcodeFormat::MSI, "A", nullptr, 34},
      {BarcodeFormat::PLESSEY, "A", nullptr, 34},
      {BarcodeFormat::CODE_93, "A", nullptr, 50},
      {BarcodeFormat::UPC_E, "A", nullptr, 50},
      {BarcodeFormat::QR_CODE, "A", nullptr, 50},
      {BarcodeFormat::PDF_417, "A", nullptr, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toString(c.format) + " " + c.content.value_or("<null>"));
    const PixelData p = r.Render(bars, c.format, c.content, c.options);
    ASSERT_EQ(p.Width(), 200);
    ASSERT_EQ(p.Heigth(), 50);
    EXPECT_EQ(rowsWithBars(p), c.barRows);
    // The band is background, and the drawn rows come first.
    EXPECT_EQ(pixelAt(p, 0, c.barRows - 1), kBlack);
    if (c.barRows < 50) {
      EXPECT_EQ(pixelAt(p, 0, c.barRows), kWhite);
    }
  }
}

TEST(PixelDataRenderer, TextBandTallerThanTheSymbolLeavesOnlyBackground) {
  PixelDataRenderer r;
  // The band is 16 rows, so symbols 1, 15 or 16 rows high are all band. Width 60 is honoured while
  // height 0 keeps the matrix height.
  for (int height : {1, 15, 16}) {
    const PixelData p = r.Render(solid(30, height), BarcodeFormat::CODE_128, "x", sized(60, 0).get());
    EXPECT_EQ(p.Width(), 60);
    EXPECT_EQ(p.Heigth(), height);
    EXPECT_EQ(rowsWithBars(p), 0) << height;
  }
  // Without options a 17-row symbol keeps 17 - 16 = 1 bar row.
  const PixelData p = r.Render(solid(30, 17), BarcodeFormat::CODE_128, "x");
  EXPECT_EQ(rowsWithBars(p), 1);
}

TEST(PixelDataRenderer, ColoursAreWrittenAsBlueGreenRedAlpha) {
  PixelDataRenderer r;
  BitMatrix m(2, 1);
  m.set(0, 0);
  // A 2 by 1 matrix with its left module set gives a black pixel then a white one, four bytes
  // each.
  PixelData p = r.Render(m, BarcodeFormat::QR_CODE, std::nullopt);
  EXPECT_EQ(p.Pixel(), (std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255, 255, 255}));

  // Both forms take alpha first, then red, green, blue; the expected bytes store them as blue,
  // green, red, alpha.
  r.setForeground(Platform::Color::FromArgb(0x80, 0x11, 0x22, 0x33));
  r.setBackground(Platform::Color{0x01, 0xAA, 0xBB, 0xCC});
  p = r.Render(m, BarcodeFormat::QR_CODE, std::nullopt, sized(3, 2).get());
  // Scale 1 (3 / 2 and 2 / 1 give 1): the surplus column and row take the background too.
  EXPECT_EQ(p.Pixel(), (std::vector<std::uint8_t>{0x33, 0x22, 0x11, 0x80, 0xCC, 0xBB, 0xAA, 0x01,
                                                  0xCC, 0xBB, 0xAA, 0x01, 0xCC, 0xBB, 0xAA, 0x01,
                                                  0xCC, 0xBB, 0xAA, 0x01, 0xCC, 0xBB, 0xAA, 0x01}));
}

TEST(PixelDataRenderer, OversizedOptionsAreRefusedNotOverflowed) {
  PixelDataRenderer r;
  const BitMatrix m(1, 1);
  // 65536 x 65536 x 4 bytes is 2^34: far beyond the cap, and 2^32 would wrap a 32-bit size.
  EXPECT_THROW(r.Render(m, BarcodeFormat::QR_CODE, std::nullopt, sized(65536, 65536).get()),
               ArgumentException);
  // A width and height of the int maximum are refused with ArgumentException as well, rather than
  // overflowing the buffer size.
  EXPECT_THROW(r.Render(m, BarcodeFormat::QR_CODE, std::nullopt, sized(2147483647, 2147483647).get()),
               ArgumentException);
  // Negative sizes are smaller than the matrix and change nothing.
  const PixelData p = r.Render(m, BarcodeFormat::QR_CODE, std::nullopt, sized(-5, -2147483647 - 1).get());
  EXPECT_EQ(p.Width(), 1);
  EXPECT_EQ(p.Heigth(), 1);
}

TEST(PixelDataRenderer, WronglyTypedHintsAreInvalidCast) {
  PixelDataRenderer r;
  EncodingOptions o;
  // PURE_BARCODE is read as a bool and WIDTH as an int. A string or a bool under those keys makes
  // Render throw InvalidCastException.
  o.Hints().set(EncodeHintType::PURE_BARCODE, std::string("true"));
  EXPECT_THROW(r.Render(BitMatrix(2, 2), BarcodeFormat::CODE_128, "x", &o), InvalidCastException);
  EncodingOptions w;
  w.Hints().set(EncodeHintType::WIDTH, true);
  EXPECT_THROW(r.Render(BitMatrix(2, 2), BarcodeFormat::CODE_128, "x", &w), InvalidCastException);
}
