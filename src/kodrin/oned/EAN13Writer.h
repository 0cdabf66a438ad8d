// EAN13Writer: twelve digits and their check digit, or thirteen digits with a correct one.
#pragma once

#include "kodrin/oned/UPCEANWriter.h"

namespace Kodrin::OneD {

class EAN13Writer : public UPCEANWriter {
 public:
  using UPCEANWriter::encode;

  // ArgumentException "Can only encode EAN_13, but got <format>".
  BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height,
                   const EncodeHints* hints) override;

  // ArgumentException "Requested contents should be 12 (without checksum digit) or 13 digits
  // long, but got <n>", "Requested contents should only contain digits, but got '<c>'" and
  // "Contents do not pass checksum".
  std::vector<bool> encode(const std::string& contents) override;
};

}  // namespace Kodrin::OneD
