// The base of the parsers for the DoCoMo formats (MEBKM, MECARD, MATMSG) and BIZCARD, whose
// fields are "PREFIX:value;" with backslash escapes.
#pragma once

#include <string_view>

#include "kodrin/client/result/ResultParser.h"

namespace Kodrin::Client::Result {

class AbstractDoCoMoResultParser : public ResultParser {
 public:
  // matchPrefixedField with ';' as the end character.
  static OptionalStringArray matchDoCoMoPrefixedField(std::string_view prefix, std::string_view rawText,
                                                      bool trim = true);
  static OptionalString matchSingleDoCoMoPrefixedField(std::string_view prefix, std::string_view rawText,
                                                       bool trim);
};

}  // namespace Kodrin::Client::Result
