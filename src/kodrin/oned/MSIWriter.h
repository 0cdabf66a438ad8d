// MSIWriter: MSI (Modified Plessey) digits, four bits each, without check digit.
#pragma once

#include "kodrin/oned/OneDimensionalCodeWriter.h"

namespace Kodrin::OneD {

class MSIWriter : public OneDimensionalCodeWriter {
 public:
  using OneDimensionalCodeWriter::encode;

  MSIWriter() : OneDimensionalCodeWriter(BarcodeFormat::MSI, "MSI") {}

  // ArgumentException "Requested contents contains a not encodable character: '<c>'".
  std::vector<bool> encode(const std::string& contents) override;
};

}  // namespace Kodrin::OneD
