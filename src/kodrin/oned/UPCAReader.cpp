// UPC-A through the EAN-13 reader.
#include "kodrin/oned/UPCAReader.h"

namespace Kodrin::OneD {

std::shared_ptr<Result> UPCAReader::decodeRow(int rowNumber, const BitArray& row,
                                              const DecodeHintsPtr& hints) {
  return maybeReturnResult(ean13Reader_.decodeRow(rowNumber, row, hints));
}

std::shared_ptr<Result> UPCAReader::decodeRow(int rowNumber, const BitArray& row,
                                              const GuardRange& startGuardRange,
                                              const DecodeHintsPtr& hints) {
  return maybeReturnResult(ean13Reader_.decodeRow(rowNumber, row, startGuardRange, hints));
}

int UPCAReader::decodeMiddle(const BitArray& row, const GuardRange& startRange, std::string& result) {
  return ean13Reader_.decodeMiddle(row, startRange, result);
}

std::shared_ptr<Result> UPCAReader::maybeReturnResult(const std::shared_ptr<Result>& result) {
  if (!result) return nullptr;
  const auto& text = result->Text();
  if (!text || text->empty() || (*text)[0] != '0') return nullptr;
  auto upca = std::make_shared<Result>(text->substr(1), std::nullopt, result->ResultPoints(),
                                       Kodrin::BarcodeFormat::UPC_A);
  // The add-on, its price or issue number and the country belong to the symbol whichever reader
  // read it; dropping them would lose what the symbol says.
  upca->putAllMetadata(result->ResultMetadata());
  return upca;
}

}  // namespace Kodrin::OneD
