// UPCEReader: UPC-E, the zero-suppressed UPC-A whose number system and check digit are implied by
// the parities of its six digits.
#pragma once

#include "kodrin/oned/UPCEANReader.h"

namespace Kodrin::OneD {

class UPCEReader : public UPCEANReader {
 public:
  int decodeMiddle(const BitArray& row, const GuardRange& startRange, std::string& result) override;
  // The UPC-E end guard: six one-module elements, space first.
  std::optional<GuardRange> decodeEnd(const BitArray& row, int endStart) const override;
  // The check digit is that of the UPC-A number the symbol stands for.
  bool checkChecksum(std::string_view s) const override;
  Kodrin::BarcodeFormat BarcodeFormat() const override { return Kodrin::BarcodeFormat::UPC_E; }

  // The 12-digit UPC-A of an 8-digit UPC-E (number system, six digits, check digit).
  // IndexOutOfRangeException for a text of fewer than 8 characters.
  static std::string convertUPCEtoUPCA(std::string_view upce);
};

}  // namespace Kodrin::OneD
