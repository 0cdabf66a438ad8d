// No reader may return a symbol that is not there: over the false-read set (zint's and bwip-js's
// 2D symbols at three sizes and four turns, textures, text and noise), the linear readers find
// nothing and the QR Code reader finds only the QR symbols' own text, in every reading mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "qrcode/QrTestSupport.h"
#include "support/FalseReadSet.h"
#include "support/Parallel.h"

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
  // Every image in every mode read on a few threads; the results are checked below in order.
  struct Reads {
    std::shared_ptr<Result> linear;
    std::optional<std::string> qr;
  };
  const auto reads = parallelMap(set.size() * std::size(MODES), [&](std::size_t k) {
    const auto& image = set[k / std::size(MODES)].image;
    const Mode& mode = MODES[k % std::size(MODES)];
    return Reads{readAnyLinear(image, mode.tryHarder, mode.tryInverted),
                 readQr(image, {.tryHarder = mode.tryHarder, .tryInverted = mode.tryInverted})};
  });
  int falseReads = 0, qrRead = 0, qrImages = 0;
  for (std::size_t i = 0; i < set.size(); ++i) {
    const auto& image = set[i];
    for (std::size_t m = 0; m < std::size(MODES); ++m) {
      const Mode& mode = MODES[m];
      const auto& [linear, qr] = reads[i * std::size(MODES) + m];
      if (linear) {
        ++falseReads;
        ADD_FAILURE() << image.name << " (" << mode.name << "): read \"" << *linear->Text() << "\" as "
                      << toString(linear->BarcodeFormat());
      }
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

}  // namespace
}  // namespace Kodrin::Testing
