// vCard contacts (versions 2.1, 3.0 and 4.0): folded lines, quoted-printable values with their
// character set, backslash escapes and TYPE parameters.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "kodrin/client/result/ResultParser.h"

namespace Kodrin::Client::Result {

// One field: its value first, then its parameters ("TYPE=CELL", "HOME", "CHARSET=UTF-8").
using VCardMatch = std::vector<std::string>;
using VCardMatches = std::vector<VCardMatch>;

class VCardResultParser : public ResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;

  // Every field named prefix (any letter case) at the start of a line; nullopt when none. A field
  // must end with a line feed. parseFieldDivider turns runs of unescaped ';' into line feeds.
  static std::optional<VCardMatches> matchVCardPrefixedField(std::string_view prefix,
                                                             std::string_view rawText, bool trim,
                                                             bool parseFieldDivider);
  static std::optional<VCardMatch> matchSingleVCardPrefixedField(std::string_view prefix,
                                                                 std::string_view rawText, bool trim,
                                                                 bool parseFieldDivider);

  // "=hh" escapes decoded in the named character set (UTF-8 when none is named or it is unknown);
  // line breaks dropped.
  static std::string decodeQuotedPrintable(std::string_view value, const OptionalString& charset);
  // Decodes and appends the collected bytes, then empties the buffer.
  static void maybeAppendFragment(std::vector<std::uint8_t>& fragmentBuffer, const OptionalString& charset,
                                  std::string& result);

  static OptionalString toPrimaryValue(const std::optional<VCardMatch>& list);
  // The value of each match, skipping empty ones.
  static OptionalStringArray toPrimaryValues(const std::optional<VCardMatches>& lists);
  // The type of each match: its first bare parameter, or the value of its first TYPE= parameter.
  static OptionalNullableStringArray toTypes(const std::optional<VCardMatches>& lists);
  // yyyymmdd or yyyy-mm-dd.
  static bool isLikeVCardDate(std::string_view value);
  // Puts "prefix given additional family suffix" before each raw N value.
  static void formatNames(VCardMatches& names);
  static void maybeAppendComponent(const std::array<OptionalString, 5>& components, std::size_t i,
                                   std::string& newName);
};

}  // namespace Kodrin::Client::Result
