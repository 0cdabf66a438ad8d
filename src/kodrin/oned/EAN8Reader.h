// EAN8Reader: EAN-8, four L digits on each side of the centre guard.
#pragma once

#include "kodrin/oned/UPCEANReader.h"

namespace Kodrin::OneD {

class EAN8Reader : public UPCEANReader {
 public:
  int decodeMiddle(const BitArray& row, const GuardRange& startRange, std::string& result) override;
  Kodrin::BarcodeFormat BarcodeFormat() const override { return Kodrin::BarcodeFormat::EAN_8; }
};

}  // namespace Kodrin::OneD
