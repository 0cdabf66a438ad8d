// Arbitrary rows through the linear readers and the run-length helpers. The first byte picks how
// the rest becomes a row: as raw bits, or as run lengths (alternating white and black runs), which
// reaches the character decoders far more often than random bits do.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzRows.h"
#include "kodrin/core/BitArray.h"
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
  return 0;
}
