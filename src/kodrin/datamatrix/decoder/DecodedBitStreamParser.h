// Parses the corrected data codewords of a Data Matrix symbol into text: ASCII (with digit pairs
// and upper shift), C40, Text, ANSI X12, EDIFACT and Base 256 segments, FNC1, the 05/06 macros,
// structured append and ECI designators.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kodrin/common/DecoderResult.h"

namespace Kodrin::DataMatrix::Internal {

class DecodedBitStreamParser {
 public:
  DecodedBitStreamParser() = delete;

  // The text and byte segments, or nullptr for an invalid stream (an undefined codeword, a value
  // outside its encodation's set, a truncated Base 256 field, an unknown ECI). Bytes decode as
  // ISO-8859-1 until an ECI designator names another character set.
  static std::shared_ptr<Common::DecoderResult> decode(std::span<const std::uint8_t> bytes);
};

}  // namespace Kodrin::DataMatrix::Internal
