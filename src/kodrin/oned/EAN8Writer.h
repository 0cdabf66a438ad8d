// EAN8Writer: seven digits and their check digit (or eight digits as given).
#pragma once

#include "kodrin/oned/UPCEANWriter.h"

namespace Kodrin::OneD {

class EAN8Writer : public UPCEANWriter {
 public:
  using UPCEANWriter::encode;

  // ArgumentException "Can only encode EAN_8, but got <format>".
  BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height,
                   const EncodeHints* hints) override;

  // ArgumentException "Requested contents should be 7 (without checksum digit) or 8 digits long,
  // but got <n>" and "Requested contents should only contain digits, but got '<c>'". An eighth
  // digit is written as given, without verification.
  std::vector<bool> encode(const std::string& contents) override;
};

}  // namespace Kodrin::OneD
