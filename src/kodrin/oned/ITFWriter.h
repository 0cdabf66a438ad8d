// ITFWriter: Interleaved 2 of 5, an even number of digits, without check digit.
#pragma once

#include "kodrin/oned/OneDimensionalCodeWriter.h"

namespace Kodrin::OneD {

class ITFWriter : public OneDimensionalCodeWriter {
 public:
  using OneDimensionalCodeWriter::encode;

  ITFWriter() : OneDimensionalCodeWriter(BarcodeFormat::ITF, "ITF") {}

  // ArgumentException "The lenght of the input should be even", "Requested contents should be
  // less than 80 digits long, but got <n>" and "Requested contents should only contain digits,
  // but got '<c>'".
  std::vector<bool> encode(const std::string& contents) override;
};

}  // namespace Kodrin::OneD
