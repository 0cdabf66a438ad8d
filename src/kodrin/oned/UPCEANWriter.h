// UPCEANWriter: the middle class of the EAN writers, whose quiet zone is the guard's 3 modules.
#pragma once

#include <iterator>

#include "kodrin/oned/OneDimensionalCodeWriter.h"
#include "kodrin/oned/UPCEANTables.h"

namespace Kodrin::OneD {

class UPCEANWriter : public OneDimensionalCodeWriter {
 public:
  using OneDimensionalCodeWriter::encode;

  int DefaultMargin() const override { return static_cast<int>(std::size(UPCEANTables::START_END_PATTERN)); }

 protected:
  UPCEANWriter(BarcodeFormat format, const char* formatName) : OneDimensionalCodeWriter(format, formatName) {}

  // `contents` as ASCII digits when it has `shortLength` or `longLength` characters, all '0'..'9'.
  // Else ArgumentException: `lengthMessage` + the length, or "Requested contents should only
  // contain digits, but got '<c>'" naming the first other character.
  static std::string digitsOfLength(const std::string& contents, std::size_t shortLength,
                                    std::size_t longLength, const char* lengthMessage);
};

}  // namespace Kodrin::OneD
