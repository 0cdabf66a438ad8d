// CodaBarWriter: Codabar between start/stop characters A-D (or their aliases T, N, *, E).
#pragma once

#include "kodrin/oned/OneDimensionalCodeWriter.h"

namespace Kodrin::OneD {

class CodaBarWriter : public OneDimensionalCodeWriter {
 public:
  using OneDimensionalCodeWriter::encode;

  // No format check: the writer encodes whatever format it is called with.
  // ArgumentException "Codabar should start/end with start/stop symbols", "Codabar should
  // start/end with A, B, C, D, or start/end with T, N, *, E" and "Cannot encode : '<c>'".
  std::vector<bool> encode(const std::string& contents) override;
};

}  // namespace Kodrin::OneD
