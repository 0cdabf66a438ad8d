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
};

}  // namespace Kodrin::OneD
