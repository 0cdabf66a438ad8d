// QRCodeReader at its boundary: result metadata (byte segments, level, structured append), GS1
// content, mirrored images and their points, pure-image extraction, and the multi-format reader
// finding QR Code without being told the format.
#include <gtest/gtest.h>

#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/qrcode/QRCodeReader.h"
#include "kodrin/reader/BarcodeReader.h"
#include "support/PeerTools.h"

namespace Kodrin::QrCode {
namespace {

using Testing::GreyImage;

GreyImage zintImage(const std::string& data, const std::vector<std::string>& args, int scale = 3,
                    bool transpose = false) {
  auto rows = Testing::zintDump("58", data, args);
  for (auto& row : rows) row.resize(rows.size());
  const int n = static_cast<int>(rows.size());
  BitMatrix modules(n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '1')
        transpose ? modules.set(y, x) : modules.set(x, y);
  return Testing::renderMatrix(modules, scale, 4);
}

std::shared_ptr<Result> read(const GreyImage& image, DecodeHintsPtr hints = nullptr) {
  auto source =
      std::make_shared<RGBLuminanceSource>(image.pixels, image.width, image.height, BitmapFormat::Gray8);
  BinaryBitmap bitmap(std::make_shared<HybridBinarizer>(source));
  QRCodeReader reader;
  return reader.decode(bitmap, hints);
}

TEST(QRCodeReaderTest, MetadataOfTheResult) {
  auto r = read(zintImage("Byte segment: é", {"--secure=3"}));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Text(), "Byte segment: é");
  EXPECT_EQ(r->BarcodeFormat(), BarcodeFormat::QR_CODE);
  ASSERT_TRUE(r->ResultMetadata());
  const auto& metadata = *r->ResultMetadata();
  EXPECT_EQ(std::get<std::string>(metadata.at(ResultMetadataType::ERROR_CORRECTION_LEVEL)), "Q");
  ASSERT_TRUE(metadata.count(ResultMetadataType::BYTE_SEGMENTS));
  EXPECT_FALSE(metadata.count(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE));
  ASSERT_TRUE(r->RawBytes());
  EXPECT_EQ(r->ResultPoints()->size(), 4u);  // version 2: three finder patterns and the alignment pattern

  // Symbol 2 of 3: the sequence byte holds (index - 1) << 4 | (count - 1); digits alone carry no byte
  // segment.
  auto part = read(zintImage("123456", {"--structapp=2,3"}));
  ASSERT_TRUE(part);
  const auto& partMetadata = *part->ResultMetadata();
  EXPECT_EQ(std::get<int>(partMetadata.at(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE)), 0x12);
  EXPECT_TRUE(partMetadata.count(ResultMetadataType::STRUCTURED_APPEND_PARITY));
  EXPECT_FALSE(partMetadata.count(ResultMetadataType::BYTE_SEGMENTS));
}

TEST(QRCodeReaderTest, Gs1SymbolReadsItsElementStrings) {
  // FNC1 in first position; a variable-length element in alphanumeric mode ends with "%" = GS.
  auto r = read(zintImage("[01]09501101530003[10]AB-12[17]251231", {"--gs1"}));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Text(),
            "0109501101530003"
            "10AB-12\x1D"
            "17251231");
}

TEST(QRCodeReaderTest, MirroredImageReadsWithItsPointsPutBack) {
  auto straight = read(zintImage("mirrored image", {}));
  auto mirrored = read(zintImage("mirrored image", {}, 3, true));
  ASSERT_TRUE(straight && mirrored);
  EXPECT_EQ(mirrored->Text(), "mirrored image");
  const auto& a = *straight->ResultPoints();
  const auto& b = *mirrored->ResultPoints();
  ASSERT_GE(b.size(), 3u);
  // After the correction the points name the same corners of the symbol as when straight
  // (mirrored through the diagonal, so x and y trade places).
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(b[k].X(), a[k].Y(), 1.0f) << k;
    EXPECT_NEAR(b[k].Y(), a[k].X(), 1.0f) << k;
  }
}

TEST(QRCodeReaderTest, PureImagesAndTheirLimits) {
  auto hints = std::make_shared<DecodeHints>();
  hints->set(DecodeHintType::PURE_BARCODE, true);
  for (int scale : {1, 2, 5}) {
    auto r = read(zintImage("pure", {}, scale), hints);
    ASSERT_TRUE(r) << scale;
    EXPECT_EQ(r->Text(), "pure");
    EXPECT_TRUE(r->ResultPoints()->empty());  // no detector points on the pure path
  }
  // extractPureBits: nothing dark, a lone dark pixel, a dark image, and a square outline.
  for (int kind = 0; kind < 4; ++kind) {
    BitMatrix image(40, 40);
    if (kind == 1) image.set(5, 5);
    if (kind == 2) image.setRegion(0, 0, 40, 40);
    if (kind == 3) {
      image.setRegion(4, 4, 30, 1);
      image.setRegion(4, 33, 30, 1);
    }
    EXPECT_FALSE(QRCodeReader::extractPureBits(image).has_value()) << kind;
  }
}

TEST(QRCodeReaderTest, MultiFormatReaderFindsQrCodeWithoutBeingAsked) {
  const GreyImage image = zintImage("any format", {});
  BarcodeReader reader;
  auto r = reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->BarcodeFormat(), BarcodeFormat::QR_CODE);
  EXPECT_EQ(r->Text(), "any format");
}

}  // namespace
}  // namespace Kodrin::QrCode
