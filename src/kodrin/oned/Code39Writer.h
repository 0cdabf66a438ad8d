// Code39Writer: upper-case Code 39 between '*' start and stop characters, without check character.
#pragma once

#include "kodrin/oned/OneDimensionalCodeWriter.h"

namespace Kodrin::OneD {

class Code39Writer : public OneDimensionalCodeWriter {
 public:
  using OneDimensionalCodeWriter::encode;

  Code39Writer() : OneDimensionalCodeWriter(BarcodeFormat::CODE_39, "CODE_39") {}

  // ArgumentException "Requested contents should be less than 80 digits long, but got <n>" and
  // "Requested contents contains a not encodable character: '<c>'".
  std::vector<bool> encode(const std::string& contents) override;
};

}  // namespace Kodrin::OneD
