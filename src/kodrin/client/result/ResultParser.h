// The parsing frame: an ordered list of parsers, each recognising one kind of content in a
// decoded text, and the text helpers they share.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kodrin/client/result/ParsedResult.h"
#include "kodrin/core/Result.h"

namespace Kodrin::Client::Result {

using NameValuePairs = std::map<std::string, std::string>;

class ResultParser {
 public:
  virtual ~ResultParser() = default;

  // The typed result, or nullptr when the text is not of this parser's kind. Never changes the
  // result and keeps no state, so one parser serves every thread.
  virtual std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const = 0;

  // The first interpretation the parsers find, else the text as a TextParsedResult.
  static std::shared_ptr<ParsedResult> parseResult(const Kodrin::Result& result);
  // The parsers in the order they are tried; the order settles texts that fit several kinds.
  static const std::vector<std::unique_ptr<const ResultParser>>& PARSERS();

  // --- helpers shared by the parsers ---
  static OptionalStringArray maybeWrap(const OptionalString& value);
  // Drops each unescaped backslash and keeps the character after it ("\\" -> "\", "\;" -> ";").
  static std::string unescapeBackslash(std::string_view escaped);
  // 0-15 for a hexadecimal digit, else -1.
  static int parseHexDigit(char32_t c) noexcept;
  // value holds exactly length ASCII digits (length > 0).
  static bool isStringOfDigits(const OptionalString& value, std::size_t length);
  // value holds length ASCII digits at offset (length > 0).
  static bool isSubstringOfDigits(std::string_view value, std::size_t offset, std::size_t length);
  // The pairs after the first '?', split at '&' and '='; nullopt when there is no '?'.
  static std::optional<NameValuePairs> parseNameValuePairs(std::string_view uri);
  static void appendKeyValue(std::string_view keyValue, NameValuePairs& result);
  // '+' becomes a space, "%hh" the character U+00hh; malformed escapes stay as they are.
  static OptionalString urlDecode(const OptionalString& escaped);
  static std::string urlDecode(std::string_view escaped);
  // Index of the first '+' or '%', or npos.
  static std::size_t findFirstEscape(std::string_view escaped) noexcept;
  // Every value that follows prefix up to the next endChar not escaped by a backslash, unescaped,
  // optionally trimmed, empty ones dropped; nullopt when there are none.
  static OptionalStringArray matchPrefixedField(std::string_view prefix, std::string_view rawText,
                                                char endChar, bool trim);
  static OptionalString matchSinglePrefixedField(std::string_view prefix, std::string_view rawText,
                                                 char endChar, bool trim);

  // White space (as Unicode defines it) removed from both ends.
  static std::string trim(std::string_view text);
  // A number in the invariant form: optional surrounding white space, optional sign, digits with
  // an optional decimal point, optional exponent. Out-of-range values are refused.
  static std::optional<double> parseInvariantDouble(std::string_view text);
  static bool equalsIgnoreCase(std::string_view a, std::string_view b) noexcept;
  static bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) noexcept;
};

}  // namespace Kodrin::Client::Result
