// DecodedBitStreamParser: turns corrected PDF417 data codewords into text (text, byte and
// numeric compaction, ECI character sets) and the macro PDF417 control block.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "kodrin/common/DecoderResult.h"

namespace Kodrin::PDF417::Internal {

class DecodedBitStreamParser {
 public:
  static constexpr int TEXT_COMPACTION_MODE_LATCH = 900;
  static constexpr int BYTE_COMPACTION_MODE_LATCH = 901;
  static constexpr int NUMERIC_COMPACTION_MODE_LATCH = 902;
  static constexpr int MODE_SHIFT_TO_BYTE_COMPACTION_MODE = 913;
  static constexpr int MACRO_PDF417_TERMINATOR = 922;
  static constexpr int BEGIN_MACRO_PDF417_OPTIONAL_FIELD = 923;
  static constexpr int BYTE_COMPACTION_MODE_LATCH_6 = 924;
  static constexpr int ECI_USER_DEFINED = 925;
  static constexpr int ECI_GENERAL_PURPOSE = 926;
  static constexpr int ECI_CHARSET = 927;
  static constexpr int BEGIN_MACRO_PDF417_CONTROL_BLOCK = 928;
  static constexpr int MAX_NUMERIC_CODEWORDS = 15;
  static constexpr int NUMBER_OF_SEQUENCE_CODEWORDS = 2;

  // `codewords[0]` is the symbol length descriptor; the array may run on past it (error
  // correction codewords). nullptr for a malformed stream; Other() of the result holds a
  // std::shared_ptr<const PDF417ResultMetadata>.
  static std::shared_ptr<Common::DecoderResult> decode(std::span<const int> codewords,
                                                       const std::string& ecLevel);
};

}  // namespace Kodrin::PDF417::Internal
