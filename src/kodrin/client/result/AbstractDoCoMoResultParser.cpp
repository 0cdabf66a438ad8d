// Field access for the DoCoMo-style formats.
#include "kodrin/client/result/AbstractDoCoMoResultParser.h"

namespace Kodrin::Client::Result {

// Collects every value of `prefix` in `rawText`, each ending at the next ';', by passing ';' as
// the end character to matchPrefixedField; `trim` is handed on unchanged.
OptionalStringArray AbstractDoCoMoResultParser::matchDoCoMoPrefixedField(std::string_view prefix,
                                                                         std::string_view rawText,
                                                                         bool trim) {
  return matchPrefixedField(prefix, rawText, ';', trim);
}

// The single-value form, for fields read once such as a title or a note; the note readers pass
// `trim` false so the value keeps its surrounding whitespace.
OptionalString AbstractDoCoMoResultParser::matchSingleDoCoMoPrefixedField(std::string_view prefix,
                                                                          std::string_view rawText,
                                                                          bool trim) {
  return matchSinglePrefixedField(prefix, rawText, ';', trim);
}

}  // namespace Kodrin::Client::Result
