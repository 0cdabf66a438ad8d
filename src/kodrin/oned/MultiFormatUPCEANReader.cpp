// The EAN/UPC group and its EAN-13/UPC-A reconciliation.
#include "kodrin/oned/MultiFormatUPCEANReader.h"

#include <algorithm>

#include "kodrin/oned/EAN13Reader.h"
#include "kodrin/oned/EAN8Reader.h"
#include "kodrin/oned/UPCAReader.h"
#include "kodrin/oned/UPCEReader.h"

namespace Kodrin::OneD {

namespace {

// This is a linear search. Duplicates in the list change nothing.
bool contains(const std::vector<BarcodeFormat>& formats, BarcodeFormat f) {
  return std::find(formats.begin(), formats.end(), f) != formats.end();
}

}  // namespace

MultiFormatUPCEANReader::MultiFormatUPCEANReader(const DecodeHintsPtr& hints) {
  const auto* formats =
      hints ? hints->get<std::vector<BarcodeFormat>>(DecodeHintType::POSSIBLE_FORMATS) : nullptr;
  // Without a format list, or with one naming none of the four EAN/UPC formats, the default
  // readers are added below.
  if (formats) {
    auto wants = [&](BarcodeFormat f) {
      return contains(*formats, f) || contains(*formats, BarcodeFormat::All_1D);
    };
    // UPC-A needs no reader of its own when EAN-13 is read: the reconciliation below makes it.
    if (wants(BarcodeFormat::EAN_13)) {
      // The else-if means a UPCAReader is built only when EAN-13 is not wanted. UPC-A asked for
      // alongside EAN-13 comes from the leading-0 conversion in decodeRow.
      readers_.push_back(std::make_unique<EAN13Reader>());
    } else if (wants(BarcodeFormat::UPC_A)) {
      readers_.push_back(std::make_unique<UPCAReader>());
    }
    if (wants(BarcodeFormat::EAN_8)) readers_.push_back(std::make_unique<EAN8Reader>());
    if (wants(BarcodeFormat::UPC_E)) readers_.push_back(std::make_unique<UPCEReader>());
  }
  if (readers_.empty()) {
    // The default list has no UPCAReader, so UPC-A results come only from the EAN-13 conversion.
    readers_.push_back(std::make_unique<EAN13Reader>());
    readers_.push_back(std::make_unique<EAN8Reader>());
    readers_.push_back(std::make_unique<UPCEReader>());
  }
}

std::shared_ptr<Result> MultiFormatUPCEANReader::decodeRow(int rowNumber, const BitArray& row,
                                                           const DecodeHintsPtr& hints) {
  // One start-guard search for all the readers.
  auto startGuard = UPCEANReader::findStartGuardPattern(row, quietZonesMayBeCut_);
  // When no start guard is found, none of the readers runs on this row.
  if (!startGuard) return nullptr;
  for (const auto& reader : readers_) {
    // Every reader gets the same guard. The first one to return a result ends the loop, and the
    // later ones are not tried.
    auto result = reader->decodeRow(rowNumber, row, *startGuard, hints);
    if (!result) continue;

    // An EAN-13 number with a leading 0 is a UPC-A symbol; report it so when UPC-A may be returned.
    const auto& text = result->Text();
    // The text must be present and non-empty before its first character is looked at.
    const bool ean13MayBeUPCA =
        result->BarcodeFormat() == BarcodeFormat::EAN_13 && text && !text->empty() && (*text)[0] == '0';
    // The format list is read again from the hints of this call. Without one, UPC-A may always be
    // returned.
    const auto* formats =
        hints ? hints->get<std::vector<BarcodeFormat>>(DecodeHintType::POSSIBLE_FORMATS) : nullptr;
    const bool canReturnUPCA =
        !formats || contains(*formats, BarcodeFormat::UPC_A) || contains(*formats, BarcodeFormat::All_1D);
    if (ean13MayBeUPCA && canReturnUPCA) {
      // For example, the EAN-13 text "0012345678905" becomes the UPC-A text "012345678905". The
      // raw bytes and points are kept as they are, and all metadata is copied.
      auto upca = std::make_shared<Result>(text->substr(1), result->RawBytes(), result->ResultPoints(),
                                           BarcodeFormat::UPC_A);
      upca->putAllMetadata(result->ResultMetadata());
      return upca;
    }
    // When UPC-A may not be returned, an EAN-13 with a leading 0 keeps its format and its full
    // text.
    return result;
  }
  return nullptr;
}

void MultiFormatUPCEANReader::reset() {
  for (const auto& reader : readers_) reader->reset();
}

}  // namespace Kodrin::OneD
