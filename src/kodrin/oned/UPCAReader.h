// UPCAReader: UPC-A, read as the EAN-13 symbol with a leading 0 that it is.
#pragma once

#include "kodrin/oned/EAN13Reader.h"

namespace Kodrin::OneD {

class UPCAReader : public UPCEANReader {
 public:
  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints) override;
  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, const GuardRange& startGuardRange,
                                    const DecodeHintsPtr& hints) override;
  int decodeMiddle(const BitArray& row, const GuardRange& startRange, std::string& result) override;
  Kodrin::BarcodeFormat BarcodeFormat() const override { return Kodrin::BarcodeFormat::UPC_A; }

 private:
  // The EAN-13 result as UPC-A (its text without the leading 0, with the EAN-13 metadata);
  // nullptr for any other first digit.
  static std::shared_ptr<Result> maybeReturnResult(const std::shared_ptr<Result>& result);

  EAN13Reader ean13Reader_;
};

}  // namespace Kodrin::OneD
