// EAN13Reader: EAN-13, whose first digit is implied by the parities of the six left-hand digits.
#pragma once

#include "kodrin/oned/UPCEANReader.h"

namespace Kodrin::OneD {

class EAN13Reader : public UPCEANReader {
 public:
  int decodeMiddle(const BitArray& row, const GuardRange& startRange, std::string& result) override;
  Kodrin::BarcodeFormat BarcodeFormat() const override { return Kodrin::BarcodeFormat::EAN_13; }

  // Inserts the digit whose parity pattern is lgPatternFound at the front; false when none is.
  static bool determineFirstDigit(std::string& result, int lgPatternFound);
};

}  // namespace Kodrin::OneD
