// PlesseyWriter: hexadecimal digits in the Plessey code with its eight-bit CRC.
#pragma once

#include "kodrin/oned/OneDimensionalCodeWriter.h"

namespace Kodrin::OneD {

class PlesseyWriter : public OneDimensionalCodeWriter {
 public:
  using OneDimensionalCodeWriter::encode;

  PlesseyWriter() : OneDimensionalCodeWriter(BarcodeFormat::PLESSEY, "Plessey") {}

  // ArgumentException "Requested contents contains a not encodable character: '<c>'". The
  // sequence carries 100 white modules on each side of the symbol, so the rendered quiet zone is
  // DefaultMargin plus those 200 modules.
  std::vector<bool> encode(const std::string& contents) override;
};

}  // namespace Kodrin::OneD
