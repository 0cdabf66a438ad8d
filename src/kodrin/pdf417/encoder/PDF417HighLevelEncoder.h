// PDF417HighLevelEncoder: a text as PDF417 data codewords, in text, byte and numeric compaction
// (fixed, or switched automatically run by run), with an ECI designator for a character set
// other than the default.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kodrin/core/EncodingTypes.h"

namespace Kodrin::PDF417::Internal {

class PDF417HighLevelEncoder {
 public:
  static constexpr int TEXT_COMPACTION = 0;
  static constexpr int BYTE_COMPACTION = 1;
  static constexpr int NUMERIC_COMPACTION = 2;
  static constexpr int SUBMODE_ALPHA = 0;
  static constexpr int SUBMODE_LOWER = 1;
  static constexpr int SUBMODE_MIXED = 2;
  static constexpr int SUBMODE_PUNCTUATION = 3;
  static constexpr int LATCH_TO_TEXT = 900;
  static constexpr int LATCH_TO_BYTE_PADDED = 901;
  static constexpr int LATCH_TO_NUMERIC = 902;
  static constexpr int SHIFT_TO_BYTE = 913;
  static constexpr int LATCH_TO_BYTE = 924;
  static constexpr int ECI_USER_DEFINED = 925;
  static constexpr int ECI_GENERAL_PURPOSE = 926;
  static constexpr int ECI_CHARSET = 927;

  // The character set of a symbol without ECI: what readers, ours included, assume.
  static constexpr std::string_view DEFAULT_ENCODING = "ISO-8859-1";

  // `message` is UTF-8; `encoding` names the character set of byte compaction (any name the
  // library's character sets know). WriterException "Non-encodable character detected: <c>
  // (Unicode: <code>)" for a character the chosen compaction or character set cannot hold.
  static std::vector<int> encodeHighLevel(std::string_view message, Compaction compaction,
                                          std::string_view encoding, bool disableEci);

  // The designator of an ECI value; WriterException "ECI number not in valid range from
  // 0..811799, but was <n>" outside.
  static void encodingECI(int eci, std::vector<int>& out);
};

}  // namespace Kodrin::PDF417::Internal
