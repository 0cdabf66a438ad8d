// No reader may return a symbol that is not there: over the false-read set (zint's and bwip-js's
// 2D symbols at three sizes and four turns, textures, text and noise), the linear readers find
// nothing and the QR Code reader finds only the QR symbols' own text, in every reading mode.
#include <gtest/gtest.h>

#include <cstdio>

#include "qrcode/QrTestSupport.h"
#include "support/FalseReadSet.h"
#include "support/PeerTools.h"
#include "support/ZintImage.h"

namespace Kodrin::Testing {
namespace {

struct Mode {
  const char* name;
  bool tryHarder;
  bool tryInverted;
};
// Every linear format by name: a list holding All_1D itself names no reader the facade knows and
// so leaves every reader on.
const std::vector<BarcodeFormat> LINEAR = {
    BarcodeFormat::CODABAR, BarcodeFormat::CODE_39, BarcodeFormat::CODE_93, BarcodeFormat::CODE_128,
    BarcodeFormat::EAN_8,   BarcodeFormat::EAN_13,  BarcodeFormat::ITF,     BarcodeFormat::UPC_A,
    BarcodeFormat::UPC_E,   BarcodeFormat::MSI,     BarcodeFormat::RSS_14,  BarcodeFormat::RSS_EXPANDED};

std::shared_ptr<Result> readAnyLinear(const GreyImage& image, bool tryHarder, bool tryInverted) {
  BarcodeReader reader;
  reader.setPossibleFormats(LINEAR);
  reader.setTryHarder(tryHarder);
  reader.setTryInverted(tryInverted);
  return reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8);
}

constexpr Mode MODES[] = {
    {"default", false, false}, {"try-harder", true, false}, {"try-harder inverted", true, true}};

TEST(FalseReadTest, NoLinearOrQrResultThatIsNotInTheImage) {
  const auto& set = falseReadSet();
  ASSERT_GT(set.size(), 280u);
  int falseReads = 0, qrRead = 0, qrImages = 0;
  for (const auto& image : set) {
    for (const Mode& mode : MODES) {
      if (auto result = readAnyLinear(image.image, mode.tryHarder, mode.tryInverted)) {
        ++falseReads;
        ADD_FAILURE() << image.name << " (" << mode.name << "): read \"" << *result->Text() << "\" as "
                      << toString(result->BarcodeFormat());
      }
      const auto qr = readQr(image.image, {.tryHarder = mode.tryHarder, .tryInverted = mode.tryInverted});
      if (image.qrText) {
        ++qrImages;
        qrRead += qr == image.qrText;
      }
      if (qr && qr != image.qrText) {
        ++falseReads;
        ADD_FAILURE() << image.name << " (" << mode.name << "): QR Code read \"" << *qr << "\"";
      }
    }
  }
  std::printf("false reads in %zu images x %zu modes: %d (QR symbols read: %d of %d)\n", set.size(),
              std::size(MODES), falseReads, qrRead, qrImages);
}

// Matrix symbols only a few modules high and many wide (Data Matrix's rectangular extension, 8 to
// 26 rows of up to 144 modules) and stacked symbols (Code 16K, Code 49): a row inside one module
// row of them reads the same as the rows just above and below it, so a linear read there is
// confirmed by rows in the same module row unless rows that far apart do not count. Read as the
// tool reads a file (every symbol, each mode): no linear result.
TEST(FalseReadTest, NoLinearReadInWideShortMatrixSymbols) {
  ASSERT_TRUE(haveProgram("zint")) << "zint missing";
  std::vector<ZintJob> jobs;
  for (int version = 25; version <= 48; ++version)
    for (const std::string& text : {"D" + std::to_string(version), std::to_string(version * 7919)})
      for (const double scale : {1.0, 2.0, 3.0})
        jobs.push_back({"DATAMATRIX", text, {"--dmre", "--vers=" + std::to_string(version)}, scale});
  for (const char* type : {"CODE16K", "CODE49"})
    for (const double scale : {1.0, 2.0}) jobs.push_back({type, "Stacked rows 0123456789", {}, scale});
  const auto images = zintImages(jobs);
  int falseReads = 0;
  for (std::size_t i = 0; i < images.size(); ++i) {
    for (const Mode& mode : MODES) {
      BarcodeReader reader;
      reader.setPossibleFormats(LINEAR);
      reader.setTryHarder(mode.tryHarder);
      reader.setTryInverted(mode.tryInverted);
      const auto& image = images[i];
      const auto results =
          reader.DecodeMultiple(image.pixels, image.width, image.height, BitmapFormat::Gray8);
      if (!results) continue;
      for (const auto& result : *results) {
        ++falseReads;
        ADD_FAILURE() << jobs[i].type << " " << jobs[i].data << " at scale " << jobs[i].scale << " ("
                      << mode.name << "): read \"" << *result->Text() << "\" as "
                      << toString(result->BarcodeFormat());
      }
    }
  }
  std::printf("false reads in %zu wide, short symbols x %zu modes: %d\n", images.size(), std::size(MODES),
              falseReads);
}

}  // namespace
}  // namespace Kodrin::Testing
