// EAN13Writer: twelve digits and their check digit, or thirteen digits with a correct one.
#pragma once

#include "kodrin/oned/UPCEANWriter.h"

namespace Kodrin::OneD {

class EAN13Writer : public UPCEANWriter {
 public:
  using UPCEANWriter::encode;

  EAN13Writer() : UPCEANWriter(BarcodeFormat::EAN_13, "EAN_13") {}

  // ArgumentException "Requested contents should be 12 (without checksum digit) or 13 digits
  // long, but got <n>", "Requested contents should only contain digits, but got '<c>'" and
  // "Contents do not pass checksum".
  std::vector<bool> encode(const std::string& contents) override;
};

}  // namespace Kodrin::OneD
