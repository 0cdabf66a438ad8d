// Arbitrary rows through every linear reader on its own (EAN/UPC group and each EAN/UPC reader,
// Code 39, Code 93, ITF, Codabar, MSI) with the hints that change their paths. The first byte
// picks the hints and how the rest becomes a row: raw bits, or run lengths (alternating white and
// black), which reaches the character decoders far more often than random bits do. Run lengths
// can be stretched so that rows of millions of pixels test the wide-row arithmetic.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzRows.h"
#include "kodrin/core/BitArray.h"
#include "kodrin/oned/CodaBarReader.h"
#include "kodrin/oned/Code39Reader.h"
#include "kodrin/oned/Code93Reader.h"
#include "kodrin/oned/EAN13Reader.h"
#include "kodrin/oned/EAN8Reader.h"
#include "kodrin/oned/ITFReader.h"
#include "kodrin/oned/MSIReader.h"
#include "kodrin/oned/MultiFormatUPCEANReader.h"
#include "kodrin/oned/UPCAReader.h"
#include "kodrin/oned/UPCEReader.h"

using namespace Kodrin;
using namespace Kodrin::OneD;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 2048) return 0;
  const std::uint8_t mode = data[0];
  const std::uint8_t flags = data[1];
  // Stretched rows are capped at a few million pixels, so one input stays fast.
  const int stretch = (mode & 2) ? 1 + (mode >> 4) * 8 : 1;
  BitArray row = KodrinFuzz::rowFrom(data + 2, size - 2, (mode & 1) != 0, 0x1F, stretch);

  auto hints = std::make_shared<DecodeHints>();
  if (flags & 1) hints->set(DecodeHintType::ASSUME_CODE_39_CHECK_DIGIT, true);
  if (flags & 2) hints->set(DecodeHintType::USE_CODE_39_EXTENDED_MODE, true);
  if (flags & 4) hints->set(DecodeHintType::RELAXED_CODE_39_EXTENDED_MODE, true);
  if (flags & 8) hints->set(DecodeHintType::RETURN_CODABAR_START_END, true);
  if (flags & 16) hints->set(DecodeHintType::ALLOWED_LENGTHS, std::vector<int>{2, 4});
  if (flags & 32) hints->set(DecodeHintType::ALLOWED_EAN_EXTENSIONS, std::vector<int>{2});
  if (flags & 64)
    hints->set(DecodeHintType::NEED_RESULT_POINT_CALLBACK, ResultPointCallback([](const ResultPoint&) {}));
  if (flags & 128)
    hints->set(DecodeHintType::POSSIBLE_FORMATS, std::vector<BarcodeFormat>{BarcodeFormat::UPC_A});

  MultiFormatUPCEANReader upcean(hints);
  EAN13Reader ean13;
  EAN8Reader ean8;
  UPCAReader upca;
  UPCEReader upce;
  Code39Reader code39((flags & 1) != 0, (flags & 2) != 0);
  Code93Reader code93;
  ITFReader itf;
  CodaBarReader codabar;
  MSIReader msi((flags & 1) != 0);
  OneDReader* readers[] = {&upcean, &ean13, &ean8, &upca, &upce, &code39, &code93, &itf, &codabar, &msi};
  for (int pass = 0; pass < 2; ++pass) {
    for (OneDReader* reader : readers) {
      auto result = reader->decodeRow(7, row, hints);
      if (result && !result->Text()) __builtin_trap();  // a result always has a text
    }
    row.reverse();
  }
  return 0;
}
