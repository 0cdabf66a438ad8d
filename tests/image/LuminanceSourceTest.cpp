// Luminance sources: every pixel conversion against known grey values, the buffer checks, and
// crop, rotation, inversion and the planar YUV window.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/core/WriteableBitmap.h"
#include "kodrin/image/BitmapLuminanceSource.h"
#include "kodrin/image/InvertedLuminanceSource.h"
#include "kodrin/image/PlanarYUVLuminanceSource.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "support/ExpectError.h"

namespace Kodrin {
namespace {

using Testing::expectError;

using Bytes = std::vector<std::uint8_t>;

Bytes matrixOf(const LuminanceSource& source) {
  const auto m = source.Matrix();
  return Bytes(m.begin(), m.end());
}

std::shared_ptr<RGBLuminanceSource> gray(const Bytes& bytes, int width, int height) {
  return std::make_shared<RGBLuminanceSource>(bytes, width, height, BitmapFormat::Gray8);
}

std::string rowsOf(const LuminanceSource& source) {
  std::string text;
  Bytes row;
  for (int y = 0; y < source.Height(); ++y) {
    source.getRow(y, row);
    text.append(row.begin(), row.begin() + source.Width());
    text += '|';
  }
  return text;
}

// Known grey values: (19562 R + 38550 G + 7424 B) >> 16 gives red 76, green 149, blue 28.
struct FormatCase {
  BitmapFormat format;
  Bytes pixels;  // red, green, blue, white, black in the format's memory order
};

TEST(RGBLuminanceSourceTest, OpaqueFormatsWeightTheRightChannels) {
  const std::vector<FormatCase> cases = {
      {BitmapFormat::RGB24, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0}},
      {BitmapFormat::BGR24, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0}},
      {BitmapFormat::RGB32, {255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9, 255, 255, 255, 9, 0, 0, 0, 9}},
      {BitmapFormat::BGR32, {0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9, 255, 255, 255, 9, 0, 0, 0, 9}},
      // RGB565 words (little-endian): 0x7C00 red, 0x03E0 green, 0x001F blue, 0x7FFF white, 0x8000
      // black (bit 15 unused).
      {BitmapFormat::RGB565, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toString(c.format));
    RGBLuminanceSource source(c.pixels, 5, 1, c.format);
    EXPECT_EQ(matrixOf(source), (Bytes{76, 149, 28, 255, 0}));
  }
}

TEST(RGBLuminanceSourceTest, AlphaFormatsCompositeOverWhite) {
  // Pixels: opaque red, opaque green, opaque blue, transparent red, half-transparent black, opaque
  // black, opaque white. Opaque gives (L * 255) >> 8; A = 0 gives 254; A = 128 over black 126.
  const Bytes expected = {75, 148, 27, 254, 126, 0, 254};
  struct AlphaCase {
    BitmapFormat format;
    int r, g, b, a;  // byte offsets in the pixel
  };
  for (const auto& c :
       {AlphaCase{BitmapFormat::ARGB32, 1, 2, 3, 0}, AlphaCase{BitmapFormat::BGRA32, 2, 1, 0, 3},
        AlphaCase{BitmapFormat::RGBA32, 0, 1, 2, 3}}) {
    SCOPED_TRACE(toString(c.format));
    const int colours[7][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},    {255, 0, 0, 0},
                               {0, 0, 0, 128},   {0, 0, 0, 255},   {255, 255, 255, 255}};
    Bytes pixels;
    for (const auto& rgba : colours) {
      std::uint8_t p[4];
      p[c.r] = static_cast<std::uint8_t>(rgba[0]);
      p[c.g] = static_cast<std::uint8_t>(rgba[1]);
      p[c.b] = static_cast<std::uint8_t>(rgba[2]);
      p[c.a] = static_cast<std::uint8_t>(rgba[3]);
      pixels.insert(pixels.end(), p, p + 4);
    }
    RGBLuminanceSource source(pixels, 7, 1, c.format);
    EXPECT_EQ(matrixOf(source), expected);
  }
}

TEST(RGBLuminanceSourceTest, RGB565TakesFiveBitsPerChannelAcrossTheByteBoundary) {
  // b0 = 0xFF, b1 = 0x7F is white; green's bits straddle the two bytes: g5 = 1 is bit 5 of b0,
  // g5 = 8 is bit 0 of b1. r5 = 16 widens to 132.
  const Bytes pixels = {0xFF, 0x7F, 0x20, 0x00, 0x00, 0x01, 0x00, 0x40, 0xFF, 0xFF};
  RGBLuminanceSource source(pixels, 5, 1, BitmapFormat::RGB565);
  EXPECT_EQ(matrixOf(source), (Bytes{255, 4, 38, 39, 255}));
  RGB565LuminanceSource same(pixels, 5, 1);
  EXPECT_EQ(matrixOf(same), matrixOf(source));
}

TEST(RGBLuminanceSourceTest, Gray8AndTheConstructorDefaults) {
  const Bytes grey = {0, 1, 128, 254, 255, 7};
  EXPECT_EQ(matrixOf(RGBLuminanceSource(grey, 3, 2, BitmapFormat::Gray8)), grey);
  EXPECT_EQ(matrixOf(RGBLuminanceSource(grey, 3, 2, false)), grey);  // Gray8 whatever is8Bit says
  // The three-argument form is RGB24: two pixels 0,1,128 and 254,255,7.
  EXPECT_EQ(matrixOf(RGBLuminanceSource(grey, 2, 1)), (Bytes{15, 226}));
  // A 2 x 2 BGR24 buffer of white is white everywhere; of pure red, 76.
  EXPECT_EQ(matrixOf(RGBLuminanceSource(Bytes(12, 255), 2, 2, BitmapFormat::BGR24)), Bytes(4, 255));
  const Bytes red = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255};
  EXPECT_EQ(matrixOf(RGBLuminanceSource(red, 2, 2, BitmapFormat::BGR24)), Bytes(4, 76));
}

TEST(RGBLuminanceSourceTest, UnknownFormatIsGuessedFromBytesPerPixel) {
  const int w = 3, h = 2;
  struct Guess {
    std::size_t bytesPerPixel;
    BitmapFormat format;
  };
  for (const auto& g : {Guess{1, BitmapFormat::Gray8}, Guess{2, BitmapFormat::RGB565},
                        Guess{3, BitmapFormat::RGB24}, Guess{4, BitmapFormat::RGB32}}) {
    const Bytes buffer(g.bytesPerPixel * w * h + g.bytesPerPixel - 1, 200);  // a partial pixel more
    EXPECT_EQ(RGBLuminanceSource::DetermineBitmapFormat(buffer, w, h), g.format);
  }
  // 4 bytes per pixel is read as RGB32: red, then the ignored fourth byte.
  const Bytes rgb32 = {255, 0, 0, 77, 0, 255, 0, 77};
  EXPECT_EQ(matrixOf(RGBLuminanceSource(rgb32, 2, 1, BitmapFormat::Unknown)), (Bytes{76, 149}));

  const std::string undetermined =
      "The bitmap format could not be determined. Please specify the correct value.";
  expectError<ArgumentException>([&] { RGBLuminanceSource(Bytes(5 * w * h), w, h, BitmapFormat::Unknown); },
                                 undetermined);
  expectError<ArgumentException>([&] { RGBLuminanceSource(Bytes(w * h - 1), w, h, BitmapFormat::Unknown); },
                                 undetermined);
  // An empty image has no bytes per pixel: a division by zero, raised as such.
  expectError<ArithmeticException>([&] { RGBLuminanceSource(Bytes(4), 0, 5, BitmapFormat::Unknown); },
                                   "Attempted to divide by zero.");
  EXPECT_THROW(RGBLuminanceSource::DetermineBitmapFormat({}, 7, 0), ArithmeticException);
  // A known format on an empty image is fine.
  EXPECT_EQ(RGBLuminanceSource(Bytes{}, 0, 0, BitmapFormat::RGB24).Matrix().size(), 0u);
}

TEST(RGBLuminanceSourceTest, ShortAndLongBuffers) {
  // Ending on a pixel boundary: the pixels present are converted, the rest stay 0.
  const Bytes twoWhite(6, 255);
  EXPECT_EQ(matrixOf(RGBLuminanceSource(twoWhite, 2, 2, BitmapFormat::RGB24)), (Bytes{255, 255, 0, 0}));
  EXPECT_EQ(matrixOf(RGBLuminanceSource(Bytes{9, 8}, 2, 2, BitmapFormat::Gray8)), (Bytes{9, 8, 0, 0}));
  // Ending inside a pixel before the grey array is full: the index error, before any read.
  for (const auto format :
       {BitmapFormat::RGB24, BitmapFormat::RGB32, BitmapFormat::BGRA32, BitmapFormat::RGB565}) {
    SCOPED_TRACE(toString(format));
    EXPECT_THROW(RGBLuminanceSource(Bytes(7, 255), 2, 2, format), IndexOutOfRangeException);
  }
  // Longer than needed, even by a partial pixel: read only as far as needed.
  EXPECT_EQ(matrixOf(RGBLuminanceSource(Bytes(14, 255), 2, 2, BitmapFormat::RGB24)), Bytes(4, 255));
}

TEST(RGBLuminanceSourceTest, InvalidArgumentsAreRejectedBeforeConversion) {
  expectError<ArgumentException>([] { RGBLuminanceSource(Bytes(16), -1, 4, BitmapFormat::Gray8); },
                                 "The image size must not be negative");
  expectError<ArgumentException>([] { RGBLuminanceSource(Bytes(16), 65536, 65536, BitmapFormat::Gray8); },
                                 "The image size exceeds the supported maximum of 268435456 elements");
  EXPECT_THROW(RGBLuminanceSource(Bytes(16), 2147483647, 2147483647, BitmapFormat::Unknown),
               ArgumentException);
  try {
    RGBLuminanceSource(Bytes(16), 2, 2, static_cast<BitmapFormat>(42));
    ADD_FAILURE();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "The bitmap format isn't supported.");
    EXPECT_EQ(e.paramName(), "42");
  }
}

TEST(BitmapLuminanceSourceTest, ReadsBlueGreenRedAlphaBytes) {
  Platform::WriteableBitmap bitmap(3, 2);
  const std::uint8_t bgra[6][4] = {{0, 0, 255, 255},   {0, 255, 0, 255}, {255, 0, 0, 255},
                                   {255, 255, 255, 0}, {0, 0, 255, 0},   {30, 20, 10, 40}};
  auto buffer = bitmap.PixelBuffer();
  for (int i = 0; i < 6; ++i)
    for (int b = 0; b < 4; ++b) buffer[static_cast<std::size_t>(4 * i + b)] = bgra[i][b];
  auto source = std::make_shared<BitmapLuminanceSource>(bitmap);
  EXPECT_EQ(source->Width(), 3);
  EXPECT_EQ(source->Height(), 2);
  // Alpha is not used: a transparent red pixel is still red. (10, 20, 30) in R, G, B is 18.
  EXPECT_EQ(matrixOf(*source), (Bytes{76, 149, 28, 255, 76, 18}));
  // Derived sources are bitmap sources too.
  EXPECT_NE(std::dynamic_pointer_cast<BitmapLuminanceSource>(source->crop(1, 0, 2, 2)), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<BitmapLuminanceSource>(source->rotateCounterClockwise()), nullptr);
}

TEST(BaseLuminanceSourceTest, RowsAndText) {
  auto source = gray({0, 63, 64, 127, 128, 191, 192, 255}, 4, 2);
  EXPECT_EQ(source->ToString(), "##++\n..  \n");
  Bytes row(10, 0xAA);  // a longer buffer keeps its size; only Width() bytes are written
  source->getRow(1, row);
  EXPECT_EQ(row, (Bytes{128, 191, 192, 255, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
  Bytes small;
  EXPECT_EQ(source->getRow(0, small).size(), 4u);
  EXPECT_THROW(source->getRow(2, row), IndexOutOfRangeException);
  EXPECT_THROW(source->getRow(-1, row), IndexOutOfRangeException);
  // Matrix is the source's own array, not a copy.
  EXPECT_EQ(source->Matrix().data(), source->Matrix().data());
}

TEST(BaseLuminanceSourceTest, CropCopiesTheRectangleAndChecksItFirst) {
  const std::string text = "abcdefghijkl";  // 4 x 3
  auto source = gray(Bytes(text.begin(), text.end()), 4, 3);
  auto cropped = source->crop(1, 1, 2, 2);
  EXPECT_EQ(rowsOf(*cropped), "fg|jk|");
  EXPECT_EQ(rowsOf(*source->crop(0, 0, 4, 3)), "abcd|efgh|ijkl|");
  EXPECT_EQ(source->crop(4, 3, 0, 0)->Width(), 0);
  const std::string doesNotFit = "Crop rectangle does not fit within image data.";
  expectError<ArgumentException>([&] { source->crop(1, 0, 4, 1); }, doesNotFit);
  expectError<ArgumentException>([&] { source->crop(0, 1, 1, 3); }, doesNotFit);
  expectError<ArgumentException>([&] { source->crop(0, 0, -1, 1); }, doesNotFit);
  expectError<ArgumentException>([&] { source->crop(2147483647, 0, 2, 1); }, doesNotFit);
  EXPECT_THROW(source->crop(-1, 0, 2, 2), IndexOutOfRangeException);
  EXPECT_THROW(source->crop(0, -1, 2, 2), IndexOutOfRangeException);
  // The same concrete kind comes back.
  auto rgb565 = std::make_shared<RGB565LuminanceSource>(Bytes(24, 0xFF), 4, 3);
  EXPECT_NE(std::dynamic_pointer_cast<RGB565LuminanceSource>(rgb565->crop(0, 0, 2, 2)), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<RGB565LuminanceSource>(rgb565->rotateCounterClockwise()), nullptr);
}

TEST(BaseLuminanceSourceTest, RotateCounterClockwise) {
  auto source = gray({'a', 'b', 'c', 'd', 'e', 'f'}, 3, 2);
  auto rotated = source->rotateCounterClockwise();
  EXPECT_EQ(rotated->Width(), 2);
  EXPECT_EQ(rotated->Height(), 3);
  EXPECT_EQ(rowsOf(*rotated), "cf|be|ad|");
  // Four turns give the original back.
  auto full = rotated->rotateCounterClockwise()->rotateCounterClockwise()->rotateCounterClockwise();
  EXPECT_EQ(rowsOf(*full), "abc|def|");
  expectError<NotSupportedException>([&] { source->rotateCounterClockwise45(); },
                                     "This luminance source does not support rotation by 45 degrees.");
}

// The turn is done in tiles: sizes below, at and beyond a tile, and not multiples of it, must
// all move every pixel (x, y) to column y of row W - 1 - x.
TEST(BaseLuminanceSourceTest, RotateCounterClockwiseAcrossTileEdges) {
  for (auto [width, height] : {std::pair{1, 1}, {1, 70}, {64, 64}, {65, 63}, {131, 70}, {200, 3}}) {
    Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    auto rotated = gray(pixels, width, height)->rotateCounterClockwise();
    ASSERT_EQ(rotated->Width(), height);
    ASSERT_EQ(rotated->Height(), width);
    const auto turned = rotated->Matrix();
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        wrong += turned[static_cast<std::size_t>(width - 1 - x) * static_cast<std::size_t>(height) +
                        static_cast<std::size_t>(y)] != pixels[static_cast<std::size_t>(y * width + x)];
    EXPECT_EQ(wrong, 0) << width << "x" << height;
  }
}

TEST(InvertedLuminanceSourceTest, InvertsRowsAndMatrixAndUnwraps) {
  auto source = gray({0, 10, 200, 255, 1, 2}, 3, 2);
  ASSERT_TRUE(source->InversionSupported());
  auto inverted = source->invert();
  EXPECT_FALSE(inverted->InversionSupported());
  EXPECT_EQ(inverted->invert(), source);
  EXPECT_EQ(matrixOf(*inverted), (Bytes{255, 245, 55, 0, 254, 253}));
  EXPECT_EQ(inverted->Matrix().data(), inverted->Matrix().data());  // computed once, kept
  Bytes row(5, 7);
  inverted->getRow(1, row);
  EXPECT_EQ(row, (Bytes{0, 254, 253, 7, 7}));
  // Crop and rotation go to the source and come back inverted.
  EXPECT_TRUE(inverted->CropSupported());
  EXPECT_TRUE(inverted->RotateSupported());
  auto cropped = inverted->crop(1, 0, 2, 2);
  EXPECT_NE(std::dynamic_pointer_cast<InvertedLuminanceSource>(cropped), nullptr);
  EXPECT_EQ(matrixOf(*cropped), (Bytes{245, 55, 254, 253}));
  EXPECT_EQ(matrixOf(*inverted->rotateCounterClockwise()), (Bytes{55, 253, 245, 254, 255, 0}));
  EXPECT_THROW(inverted->rotateCounterClockwise45(), NotSupportedException);
  EXPECT_THROW(InvertedLuminanceSource(nullptr), ArgumentNullException);
}

// A source with none of the optional operations, as a caller might write one.
class PlainSource : public LuminanceSource {
 public:
  PlainSource() : LuminanceSource(2, 1) {}
  Bytes& getRow(int, Bytes& row) const override {
    row.assign({0, 255});
    return row;
  }
  std::span<const std::uint8_t> Matrix() const override { return data_; }

 private:
  Bytes data_{0, 255};
};

TEST(LuminanceSourceTest, UnsupportedOperationsSaySo) {
  const PlainSource source;
  EXPECT_FALSE(source.CropSupported());
  EXPECT_FALSE(source.RotateSupported());
  EXPECT_FALSE(source.InversionSupported());
  expectError<NotSupportedException>([&] { source.crop(0, 0, 1, 1); },
                                     "This luminance source does not support cropping.");
  expectError<NotSupportedException>([&] { source.rotateCounterClockwise(); },
                                     "This luminance source does not support rotation.");
  expectError<NotSupportedException>([&] { source.rotateCounterClockwise45(); },
                                     "This luminance source does not support rotation by 45 degrees.");
  expectError<NotSupportedException>([&] { source.invert(); },
                                     "This luminance source does not support inversion.");
  EXPECT_EQ(source.ToString(), "# \n");
}

// A 6 x 4 plane with values 10 * y + x, followed by chroma bytes that must never be touched.
std::shared_ptr<Bytes> yuvPlane() {
  auto data = std::make_shared<Bytes>();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) data->push_back(static_cast<std::uint8_t>(10 * y + x));
  data->insert(data->end(), 12, 0xEE);
  return data;
}

TEST(PlanarYUVLuminanceSourceTest, WindowRowsMatrixAndCrop) {
  auto data = yuvPlane();
  auto full = std::make_shared<PlanarYUVLuminanceSource>(data, 6, 4, 0, 0, 6, 4, false);
  EXPECT_EQ(full->Matrix().data(), data->data());  // the plane itself
  EXPECT_EQ(full->Matrix().size(), 24u);           // without the chroma bytes

  auto window = std::make_shared<PlanarYUVLuminanceSource>(data, 6, 4, 1, 1, 3, 2, false);
  EXPECT_EQ(matrixOf(*window), (Bytes{11, 12, 13, 21, 22, 23}));
  Bytes row;
  EXPECT_EQ(window->getRow(1, row), (Bytes{21, 22, 23}));
  // A full-width window is copied as one block.
  EXPECT_EQ(matrixOf(PlanarYUVLuminanceSource(data, 6, 4, 0, 2, 6, 1, false)),
            (Bytes{20, 21, 22, 23, 24, 25}));

  const std::string outside = "Requested row is outside the image: ";
  expectError<ArgumentException>([&] { window->getRow(-1, row); }, outside + "-1");
  expectError<ArgumentException>([&] { window->getRow(2, row); }, outside + "2");

  // Crop is relative to the window and may reach anywhere in the plane.
  auto cropped = window->crop(2, 1, 3, 2);
  EXPECT_EQ(matrixOf(*cropped), (Bytes{23, 24, 25, 33, 34, 35}));
  const std::string doesNotFit = "Crop rectangle does not fit within image data.";
  expectError<ArgumentException>([&] { window->crop(3, 0, 3, 1); }, doesNotFit);
  expectError<ArgumentException>([&] { window->crop(0, 2, 1, 2); }, doesNotFit);
  expectError<ArgumentException>([&] { window->crop(2147483647, 0, 1, 1); }, doesNotFit);
  EXPECT_THROW(window->crop(-1, 0, 1, 1), IndexOutOfRangeException);

  // Rotation goes through Matrix and yields a YUV source whose plane is the rotated image.
  auto rotated = std::dynamic_pointer_cast<PlanarYUVLuminanceSource>(window->rotateCounterClockwise());
  ASSERT_NE(rotated, nullptr);
  EXPECT_EQ(rotated->DataWidth(), 2);
  EXPECT_EQ(rotated->DataHeight(), 3);
  EXPECT_EQ(matrixOf(*rotated), (Bytes{13, 23, 12, 22, 11, 21}));
  EXPECT_EQ(matrixOf(*window->invert()), (Bytes{244, 243, 242, 234, 233, 232}));
}

TEST(PlanarYUVLuminanceSourceTest, ConstructionChecksTheWindowBeforeTouchingTheBuffer) {
  auto data = yuvPlane();
  const Bytes before = *data;
  const std::string doesNotFit = "Crop rectangle does not fit within image data.";
  expectError<ArgumentException>([&] { PlanarYUVLuminanceSource(data, 6, 4, 4, 0, 3, 1, true); }, doesNotFit);
  expectError<ArgumentException>([&] { PlanarYUVLuminanceSource(data, 6, 4, 0, 2, 1, 3, true); }, doesNotFit);
  expectError<ArgumentException>([&] { PlanarYUVLuminanceSource(data, 6, 4, 0, 0, -2, 1, true); },
                                 doesNotFit);
  EXPECT_THROW(PlanarYUVLuminanceSource(data, 6, 4, -1, 0, 2, 1, true), IndexOutOfRangeException);
  EXPECT_THROW(PlanarYUVLuminanceSource(data, 6, 4, 0, -1, 2, 1, true), IndexOutOfRangeException);
  // A plane that the buffer does not hold.
  EXPECT_THROW(PlanarYUVLuminanceSource(data, 6, 7, 0, 0, 6, 7, true), IndexOutOfRangeException);
  EXPECT_THROW(PlanarYUVLuminanceSource(data, -6, 4, 0, 0, 1, 1, true), ArgumentException);
  EXPECT_THROW(PlanarYUVLuminanceSource(nullptr, 6, 4, 0, 0, 1, 1, true), ArgumentNullException);
  EXPECT_EQ(*data, before);
}

TEST(PlanarYUVLuminanceSourceTest, ReverseHorizontalMirrorsOnlyTheWindow) {
  auto data = yuvPlane();
  Bytes expected = *data;
  // Window (1, 1) 3 x 2 (odd width: the middle byte stays) and a second of even width.
  PlanarYUVLuminanceSource mirrored(data, 6, 4, 1, 1, 3, 2, true);
  for (int y = 1; y <= 2; ++y)
    std::swap(expected[static_cast<std::size_t>(6 * y + 1)], expected[static_cast<std::size_t>(6 * y + 3)]);
  EXPECT_EQ(*data, expected);
  EXPECT_EQ(matrixOf(mirrored), (Bytes{13, 12, 11, 23, 22, 21}));

  PlanarYUVLuminanceSource even(data, 6, 4, 2, 3, 4, 1, true);
  EXPECT_EQ(matrixOf(even), (Bytes{35, 34, 33, 32}));
  EXPECT_EQ(Bytes(data->begin() + 24, data->end()), Bytes(12, 0xEE));
}

TEST(PlanarYUVLuminanceSourceTest, Thumbnail) {
  auto data = yuvPlane();
  PlanarYUVLuminanceSource window(data, 6, 4, 1, 0, 5, 3, false);
  EXPECT_EQ(window.ThumbnailWidth(), 2);
  EXPECT_EQ(window.ThumbnailHeight(), 1);
  // Every second pixel of every second row from the window origin: 1 and 3.
  EXPECT_EQ(window.renderThumbnail(), (std::vector<std::uint32_t>{0xFF010101u, 0xFF030303u}));
  PlanarYUVLuminanceSource whole(data, 6, 4, 0, 0, 6, 4, false);
  EXPECT_EQ(whole.renderThumbnail(), (std::vector<std::uint32_t>{0xFF000000u, 0xFF020202u, 0xFF040404u,
                                                                 0xFF141414u, 0xFF161616u, 0xFF181818u}));
}

}  // namespace
}  // namespace Kodrin
