// The grouping of the linear readers and the order in which they try each row.
#include "kodrin/oned/MultiFormatOneDReader.h"

#include <algorithm>
#include <initializer_list>

#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/oned/CodaBarReader.h"
#include "kodrin/oned/Code128Reader.h"
#include "kodrin/oned/Code39Reader.h"
#include "kodrin/oned/Code93Reader.h"
#include "kodrin/oned/ITFReader.h"
#include "kodrin/oned/MSIReader.h"
#include "kodrin/oned/MultiFormatUPCEANReader.h"
#include "kodrin/oned/rss/FineRows.h"
#include "kodrin/oned/rss/RSS14Reader.h"
#include "kodrin/oned/rss/expanded/RSSExpandedReader.h"

namespace Kodrin::OneD {

MultiFormatOneDReader::MultiFormatOneDReader(const DecodeHintsPtr& hints) {
  // This is null when there are no hints or they hold no POSSIBLE_FORMATS; then only the default
  // list below is built.
  const std::vector<BarcodeFormat>* formats =
      hints ? hints->get<std::vector<BarcodeFormat>>(DecodeHintType::POSSIBLE_FORMATS) : nullptr;
  // Read here, as the readers that take them are built, so a wrongly typed value fails now.
  const bool useCode39CheckDigit =
      hints && hints->getOr<bool>(DecodeHintType::ASSUME_CODE_39_CHECK_DIGIT, false);
  const bool useCode39ExtendedMode =
      hints && hints->getOr<bool>(DecodeHintType::USE_CODE_39_EXTENDED_MODE, false);

  // This dereferences formats, so `has` and the lambdas built on it may only run inside the `if
  // (formats)` block.
  auto has = [&](BarcodeFormat f) {
    return std::find(formats->begin(), formats->end(), f) != formats->end();
  };
  // All_1D selects every reader that goes through `wants`. MSI is tested with `has` alone, so
  // All_1D never adds the MSI reader.
  auto wants = [&](BarcodeFormat f) { return has(f) || has(BarcodeFormat::All_1D); };
  // `has` is passed directly, so All_1D is matched only because it appears in the list given here.
  auto wantsAny = [&](std::initializer_list<BarcodeFormat> fs) {
    return std::any_of(fs.begin(), fs.end(), has);
  };

  if (formats) {
    // In this order, one line each:
    if (wantsAny({BarcodeFormat::All_1D, BarcodeFormat::EAN_13, BarcodeFormat::UPC_A, BarcodeFormat::EAN_8,
                  BarcodeFormat::UPC_E}))
      readers_.push_back(std::make_unique<MultiFormatUPCEANReader>(hints));
    // The hints are non-null here, because formats came from them.
    if (has(BarcodeFormat::MSI))
      readers_.push_back(
          std::make_unique<MSIReader>(hints->getOr<bool>(DecodeHintType::ASSUME_MSI_CHECK_DIGIT, false)));
    if (wants(BarcodeFormat::CODE_39))
      readers_.push_back(std::make_unique<Code39Reader>(useCode39CheckDigit, useCode39ExtendedMode));
    if (wants(BarcodeFormat::CODE_93)) readers_.push_back(std::make_unique<Code93Reader>());
    if (wants(BarcodeFormat::CODE_128)) readers_.push_back(std::make_unique<Code128Reader>());
    if (wants(BarcodeFormat::ITF)) readers_.push_back(std::make_unique<ITFReader>());
    if (wants(BarcodeFormat::CODABAR)) readers_.push_back(std::make_unique<CodaBarReader>());
    if (wants(BarcodeFormat::RSS_14)) readers_.push_back(std::make_unique<RSS::RSS14Reader>());
    if (wants(BarcodeFormat::RSS_EXPANDED))
      readers_.push_back(std::make_unique<RSS::Expanded::RSSExpandedReader>());
  }
  // The list is still empty when the hints hold no format list, an empty one, or only formats none
  // of the tests above name. In those cases every reader but MSI is added.
  if (readers_.empty()) {
    // The default list, in this order (no MSI, and Codabar before Code 93):
    readers_.push_back(std::make_unique<MultiFormatUPCEANReader>(hints));
    readers_.push_back(std::make_unique<Code39Reader>(useCode39CheckDigit, useCode39ExtendedMode));
    readers_.push_back(std::make_unique<CodaBarReader>());
    readers_.push_back(std::make_unique<Code93Reader>());
    readers_.push_back(std::make_unique<Code128Reader>());
    readers_.push_back(std::make_unique<ITFReader>());
    readers_.push_back(std::make_unique<RSS::RSS14Reader>());
    readers_.push_back(std::make_unique<RSS::Expanded::RSSExpandedReader>());
  }
}

std::shared_ptr<Result> MultiFormatOneDReader::decodeRow(int rowNumber, const BitArray& row,
                                                         const DecodeHintsPtr& hints) {
  // The readers are tried in list order, and the first non-null result wins. A later reader never
  // sees a row that an earlier one decoded.
  for (const auto& reader : readers_) {
    try {
      if (auto result = reader->decodeRow(rowNumber, row, hints)) return result;
    } catch (const ReaderException&) {
      // A symbology that signals failure by exception found nothing here.
    }
  }
  return nullptr;
}

std::shared_ptr<Result> MultiFormatOneDReader::decode(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  // This is the base row search, including its rotated pass when the hints ask for it.
  auto result = OneDReader::decode(image, hints);
  // The RSS pass below runs only when nothing was found and the hints hold TRY_HARDER.
  if (result || !hints || !hints->has(DecodeHintType::TRY_HARDER)) return result;
  std::vector<OneDReader*> rss;
  // Only readers that are RSS::AbstractRSSReader instances go to FineRows. The pointers stay owned
  // by readers_.
  for (const auto& reader : readers_)
    if (dynamic_cast<RSS::AbstractRSSReader*>(reader.get()) != nullptr) rss.push_back(reader.get());
  // With no RSS reader in the list, for example when the formats asked for Code 128 alone, there
  // is nothing more to try.
  if (rss.empty()) return nullptr;
  return RSS::FineRows::decode(*image.Source(), hints, rss);
}

void MultiFormatOneDReader::reset() {
  // Each owned reader is reset in turn.
  for (const auto& reader : readers_) reader->reset();
}

}  // namespace Kodrin::OneD
