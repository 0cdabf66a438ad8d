// The grouping of the linear readers and the order in which they try each row.
#include "kodrin/oned/MultiFormatOneDReader.h"

#include <algorithm>
#include <initializer_list>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/Code128Reader.h"

namespace Kodrin::OneD {

MultiFormatOneDReader::MultiFormatOneDReader(const DecodeHintsPtr& hints) {
  const std::vector<BarcodeFormat>* formats =
      hints ? hints->get<std::vector<BarcodeFormat>>(DecodeHintType::POSSIBLE_FORMATS) : nullptr;
  // Read here, as the readers that take them are built, so a wrongly typed value fails now.
  [[maybe_unused]] const bool useCode39CheckDigit =
      hints && hints->getOr<bool>(DecodeHintType::ASSUME_CODE_39_CHECK_DIGIT, false);
  [[maybe_unused]] const bool useCode39ExtendedMode =
      hints && hints->getOr<bool>(DecodeHintType::USE_CODE_39_EXTENDED_MODE, false);

  auto has = [&](BarcodeFormat f) { return std::find(formats->begin(), formats->end(), f) != formats->end(); };
  auto wants = [&](BarcodeFormat f) { return has(f) || has(BarcodeFormat::All_1D); };
  auto wantsAny = [&](std::initializer_list<BarcodeFormat> fs) { return std::any_of(fs.begin(), fs.end(), has); };

  if (formats) {
    // In this order, one line each:
    // MultiFormatUPCEANReader(hints) when wantsAny({All_1D, EAN_13, UPC_A, EAN_8, UPC_E});
    // MSIReader(ASSUME_MSI_CHECK_DIGIT) when has(MSI);
    // Code39Reader(useCode39CheckDigit, useCode39ExtendedMode) when wants(CODE_39);
    // Code93Reader when wants(CODE_93);
    if (wants(BarcodeFormat::CODE_128)) readers_.push_back(std::make_unique<Code128Reader>());
    // ITFReader when wants(ITF);
    // CodaBarReader when wants(CODABAR);
    // RSS14Reader when wants(RSS_14);
    // RSSExpandedReader when wants(RSS_EXPANDED);
    (void)wantsAny;
  }
  if (readers_.empty()) {
    // The default list, in this order (no MSI, and Codabar before Code 93):
    // MultiFormatUPCEANReader(hints);
    // Code39Reader(useCode39CheckDigit, useCode39ExtendedMode);
    // CodaBarReader;
    // Code93Reader;
    readers_.push_back(std::make_unique<Code128Reader>());
    // ITFReader;
    // RSS14Reader;
    // RSSExpandedReader;
  }
}

std::shared_ptr<Result> MultiFormatOneDReader::decodeRow(int rowNumber, const BitArray& row,
                                                         const DecodeHintsPtr& hints) {
  for (const auto& reader : readers_) {
    try {
      if (auto result = reader->decodeRow(rowNumber, row, hints)) return result;
    } catch (const ReaderException&) {
      // A symbology that signals failure by exception found nothing here.
    }
  }
  return nullptr;
}

void MultiFormatOneDReader::reset() {
  for (const auto& reader : readers_) reader->reset();
}

}  // namespace Kodrin::OneD
