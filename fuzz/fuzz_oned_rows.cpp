// Arbitrary rows through the linear readers and the run-length helpers. The first byte picks how
// the rest becomes a row: as raw bits, or as run lengths (alternating white and black runs), which
// reaches the character decoders far more often than random bits do. The row is also drawn as a
// short grey image (slanted, shaded, its edges softened as the mode says) for the whole row search
// with its extra passes: the gaps, interpolated and edge rows and the check of turned bars.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzRows.h"
#include "kodrin/core/BitArray.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GlobalHistogramBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/oned/Code128Reader.h"
#include "kodrin/oned/MultiFormatOneDReader.h"

using namespace Kodrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 4096) return 0;
  const std::uint8_t mode = data[0];
  const int start = data[1];
  BitArray row = KodrinFuzz::rowFrom(data + 2, size - 2, (mode & 1) != 0, 0x3F);

  auto hints = std::make_shared<DecodeHints>();
  if (mode & 2) hints->set(DecodeHintType::ASSUME_GS1, true);
  if (mode & 4)
    hints->set(DecodeHintType::NEED_RESULT_POINT_CALLBACK, ResultPointCallback([](const ResultPoint&) {}));
  if (mode & 8)
    hints->set(DecodeHintType::POSSIBLE_FORMATS, std::vector<BarcodeFormat>{BarcodeFormat::All_1D});

  OneD::MultiFormatOneDReader all(hints);
  all.decodeRow(3, row, hints);
  row.reverse();
  all.decodeRow(3, row, hints);

  std::vector<int> counters(1 + (mode >> 4) % 9);
  const int at = start % row.Size();
  OneD::OneDReader::recordPattern(row, at, counters);
  if (OneD::OneDReader::recordPatternInReverse(row, at, counters)) {
    std::vector<int> pattern(counters.size(), 1);
    OneD::OneDReader::patternMatchVariance(counters, pattern, 179);
  }
  // The row as an image (up to 2048 pixels wide): 24 lines, each shifted by `slant` pixels every 8 lines,
  // light falling off from left to right when asked, and each pixel the mean of its neighbours when asked.
  const int width = row.Size();
  const int height = 24;
  if (width >= 3 && width <= 2048) {
    const int slant = (start % 9) - 4;
    const bool shaded = (mode & 32) != 0;
    const bool soft = (mode & 64) != 0;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        auto level = [&](int at) {
          const int from = ((at + y * slant / 8) % width + width) % width;
          return row.get(from) ? 30 : 220;
        };
        int v = soft ? (level(x - 1) + 2 * level(x) + level(x + 1)) / 4 : level(x);
        if (shaded) v = v * (width - x / 2) / width;
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>(v);
      }
    BinaryBitmap image(std::make_shared<GlobalHistogramBinarizer>(
        std::make_shared<RGBLuminanceSource>(pixels, width, height, true)));
    auto imageHints = std::make_shared<DecodeHints>(*hints);
    // The symbologies whose rows the extra passes feed; RSS has a target of its own.
    imageHints->set(
        DecodeHintType::POSSIBLE_FORMATS,
        std::vector<BarcodeFormat>{BarcodeFormat::EAN_13, BarcodeFormat::EAN_8, BarcodeFormat::UPC_A,
                                   BarcodeFormat::UPC_E, BarcodeFormat::CODE_39, BarcodeFormat::CODE_93,
                                   BarcodeFormat::CODE_128, BarcodeFormat::ITF, BarcodeFormat::CODABAR});
    if (mode & 128) imageHints->set(DecodeHintType::TRY_HARDER, true);
    OneD::MultiFormatOneDReader reader(imageHints);
    reader.decode(image, imageHints);
  }
  return 0;
}
