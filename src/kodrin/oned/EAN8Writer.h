// EAN8Writer: seven digits and their check digit (or eight digits as given).
#pragma once

#include "kodrin/oned/UPCEANWriter.h"

namespace Kodrin::OneD {

class EAN8Writer : public UPCEANWriter {
 public:
  using UPCEANWriter::encode;

  EAN8Writer() : UPCEANWriter(BarcodeFormat::EAN_8, "EAN_8") {}

  // ArgumentException "Requested contents should be 7 (without checksum digit) or 8 digits long,
  // but got <n>" and "Requested contents should only contain digits, but got '<c>'". An eighth
  // digit is written as given, without verification.
  std::vector<bool> encode(const std::string& contents) override;
};

}  // namespace Kodrin::OneD
