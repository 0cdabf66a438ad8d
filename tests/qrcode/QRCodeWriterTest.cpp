// QRCodeWriter: argument checks with their exact messages, hints, and the scaling and centring of
// the symbol in the requested size.
#include <gtest/gtest.h>

#include <climits>

#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/QRCodeWriter.h"
#include "kodrin/qrcode/encoder/Encoder.h"
#include "kodrin/writer/BarcodeWriter.h"
#include "kodrin/writer/MultiFormatWriter.h"
#include "kodrin/writer/QrCodeEncodingOptions.h"
#include "support/ExpectError.h"

using namespace Kodrin;
using Kodrin::QrCode::QRCodeWriter;
using Kodrin::QrCode::Internal::Encoder;
using Kodrin::QrCode::Internal::ErrorCorrectionLevel;

namespace {

EncodeHints marginHints(int margin) {
  EncodeHints hints;
  hints.set(EncodeHintType::MARGIN, margin);
  return hints;
}

// The module grid at `offset` with `scale` pixels per module, compared with the encoder's matrix.
void expectSymbolAt(const BitMatrix& out, const std::string& text, int left, int top, int scale,
                    const EncodeHints* hints = nullptr) {
  const auto code = Encoder::encode(text, *ErrorCorrectionLevel::L, hints);
  const auto& m = *code.Matrix();
  for (int y = 0; y < m.Height(); y++)
    for (int x = 0; x < m.Width(); x++)
      for (int dy = 0; dy < scale; dy++)
        for (int dx = 0; dx < scale; dx++)
          ASSERT_EQ(out.get(left + x * scale + dx, top + y * scale + dy), m.get(x, y) == 1) << x << "," << y;
  // Nothing is drawn outside the symbol.
  int darkModules = 0;
  for (std::uint8_t v : m.Array()) darkModules += v == 1 ? 1 : 0;
  int darkPixels = 0;
  for (int y = 0; y < out.Height(); y++)
    for (int x = 0; x < out.Width(); x++) darkPixels += out.get(x, y) ? 1 : 0;
  EXPECT_EQ(darkPixels, darkModules * scale * scale);
}

}  // namespace

TEST(QRCodeWriter, RefusesBadArgumentsWithTheirMessages) {
  QRCodeWriter writer;
  const EncodeHints negative = marginHints(-1);
  const EncodeHints huge = marginHints(INT_MAX);
  struct Case {
    std::function<void()> call;
    std::string message;
    const char* param;
  } cases[] = {
      {[&] { writer.encode("", BarcodeFormat::QR_CODE, 0, 0); }, "Found empty contents", nullptr},
      {[&] { writer.encode("x", BarcodeFormat::CODE_128, 0, 0); },
       "Can only encode QR_CODE, but got CODE_128", nullptr},
      {[&] { writer.encode("x", BarcodeFormat(0), 0, 0); }, "Can only encode QR_CODE, but got 0", nullptr},
      {[&] { writer.encode("x", BarcodeFormat::QR_CODE, -1, 0); }, "Requested dimensions are too small: -1x0",
       nullptr},
      {[&] { writer.encode("x", BarcodeFormat::QR_CODE, 10, INT_MIN); },
       "Requested dimensions are too small: 10x-2147483648", nullptr},
      {[&] { writer.encode("x", BarcodeFormat::QR_CODE, 0, 0, &negative); },
       "Negative margin is not allowed. Input: -1", "MARGIN"},
      // Sizes go through the library's cap before anything is allocated.
      {[&] { writer.encode("x", BarcodeFormat::QR_CODE, 0, 0, &huge); },
       "Barcode size exceeds the supported maximum of 268435456 elements", nullptr},
      {[&] { writer.encode("x", BarcodeFormat::QR_CODE, INT_MAX, INT_MAX); },
       "Barcode size exceeds the supported maximum of 268435456 elements", nullptr},
      {[&] { writer.encode("x", BarcodeFormat::QR_CODE, 20000, 20000); },
       "Barcode size exceeds the supported maximum of 268435456 elements", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Testing::expectArgumentError(c.call, c.message, c.param);
  }
  // Encoder failures pass through unchanged.
  EXPECT_THROW_MSG(writer.encode(std::string(3000, 'a'), BarcodeFormat::QR_CODE, 0, 0), WriterException,
                   "Data too big");
  EXPECT_THROW(writer.encode("\xE2\x82\xAC", BarcodeFormat::QR_CODE, 0, 0), WriterException);
}

TEST(QRCodeWriter, SmallestOutputIsOnePixelPerModuleWithAFourModuleQuietZone) {
  QRCodeWriter writer;
  for (int version : {1, 2, 7, 40}) {
    // Digits at the numeric capacity of the version at level L.
    const int digits[] = {0, 41, 77, 0, 0, 0, 0, 370};
    const std::string text = version == 40 ? std::string(7089, '1') : std::string(digits[version], '1');
    const BitMatrix out = writer.encode(text, BarcodeFormat::QR_CODE, 0, 0);
    const int size = 17 + 4 * version + 8;
    EXPECT_EQ(out.Width(), size) << version;
    EXPECT_EQ(out.Height(), size) << version;
    expectSymbolAt(out, text, 4, 4, 1);
  }
}

TEST(QRCodeWriter, ScalesByTheLargestWholeMultipleAndCentres) {
  QRCodeWriter writer;
  struct Case {
    int width, height;
    int outWidth, outHeight, left, top, scale;
  } cases[] = {
      {100, 100, 100, 100, 18, 18, 3},  // 29 modules with quiet zone: 3 x 29 = 87 <= 100; 63 px symbol
      {200, 100, 200, 100, 68, 18, 3},  // the smaller ratio decides
      {28, 28, 29, 29, 4, 4, 1},        // too small: the symbol with its quiet zone
      {58, 30, 58, 30, 18, 4, 1},       // centred by the remainder, not by the quiet zone
      {58, 58, 58, 58, 8, 8, 2},       {0, 300, 29, 300, 4, 139, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const BitMatrix out = writer.encode("HELLO", BarcodeFormat::QR_CODE, c.width, c.height);
    EXPECT_EQ(out.Width(), c.outWidth);
    EXPECT_EQ(out.Height(), c.outHeight);
    expectSymbolAt(out, "HELLO", c.left, c.top, c.scale);
  }
}

TEST(QRCodeWriter, HintsSetMarginAndLevel) {
  QRCodeWriter writer;
  for (int margin : {0, 1, 10}) {
    const EncodeHints hints = marginHints(margin);
    const BitMatrix out = writer.encode("HELLO", BarcodeFormat::QR_CODE, 0, 0, &hints);
    EXPECT_EQ(out.Width(), 21 + 2 * margin);
    expectSymbolAt(out, "HELLO", margin, margin, 1);
  }

  QrCodeEncodingOptions options;
  options.setErrorCorrection(ErrorCorrectionLevel::H);
  // "HELLO WORLD" needs version 2 at H and version 1 at L.
  EXPECT_EQ(writer.encode("HELLO WORLD", BarcodeFormat::QR_CODE, 0, 0, &options.Hints()).Width(), 25 + 8);
  EXPECT_EQ(writer.encode("HELLO WORLD", BarcodeFormat::QR_CODE, 0, 0).Width(), 21 + 8);
  EncodeHints nullLevel;
  nullLevel.set(EncodeHintType::ERROR_CORRECTION, std::shared_ptr<const ErrorCorrectionLevel>());
  EXPECT_EQ(writer.encode("HELLO WORLD", BarcodeFormat::QR_CODE, 0, 0, &nullLevel).Width(), 21 + 8);

  // A value of the wrong type is an invalid cast, as for every hint.
  EncodeHints wrong;
  wrong.set(EncodeHintType::MARGIN, std::string("4"));
  EXPECT_THROW(writer.encode("x", BarcodeFormat::QR_CODE, 0, 0, &wrong), InvalidCastException);

  // The character-set hints reach the encoder.
  QrCodeEncodingOptions utf8;
  utf8.setCharacterSet("UTF-8");
  EXPECT_NO_THROW(writer.encode("\xE2\x82\xAC", BarcodeFormat::QR_CODE, 0, 0, &utf8.Hints()));
}

TEST(QRCodeWriter, RenderResultNeedsAMatrix) {
  EXPECT_THROW(QRCodeWriter::renderResult(QrCode::Internal::QRCode(), 0, 0, 4), InvalidOperationException);
  const auto code = Encoder::encode("x", *ErrorCorrectionLevel::L);
  Testing::expectArgumentError([&] { QRCodeWriter::renderResult(code, 0, 0, -3); },
                               "Negative margin is not allowed. Input: -3", "MARGIN");
}

TEST(QRCodeWriter, ReachedThroughTheFormatTableAndTheFacade) {
  const BitMatrix viaTable = MultiFormatWriter().encode("HELLO", BarcodeFormat::QR_CODE, 100, 100);
  EXPECT_EQ(viaTable, QRCodeWriter().encode("HELLO", BarcodeFormat::QR_CODE, 100, 100));
  // A fresh facade writes QR Code at its default 100 x 100 pixels, not at the bare symbol size.
  BarcodeWriter facade;
  facade.setFormat(BarcodeFormat::QR_CODE);
  EXPECT_EQ(facade.Encode("HELLO"), viaTable);
  const auto pixels = facade.Write("HELLO");
  EXPECT_EQ(pixels.Width(), 100);
  EXPECT_EQ(pixels.Height(), 100);
}
