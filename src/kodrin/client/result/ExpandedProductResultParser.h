// GS1 element strings from RSS Expanded symbols, in the bracketed form "(01)...(17)...".
#pragma once

#include <string_view>

#include "kodrin/client/result/ResultParser.h"

namespace Kodrin::Client::Result {

class ExpandedProductResultParser : public ResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
  // The application identifier in parentheses at position i; nullopt when there is none there.
  static OptionalString findAIvalue(std::size_t i, std::string_view rawText);
  // The value from position i up to the next valid application identifier (empty past the end).
  static std::string findValue(std::size_t i, std::string_view rawText);
};

}  // namespace Kodrin::Client::Result
