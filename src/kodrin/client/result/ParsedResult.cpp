// Shared display helpers of the parsed results.
#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

// Appending "a", "" and "b" to an empty builder gives "a\nb": an empty value adds neither text nor
// a line feed.
void ParsedResult::maybeAppend(const std::string& value, std::string& result) {
  if (value.empty()) return;
  if (!result.empty()) result += '\n';
  result += value;
}

void ParsedResult::maybeAppend(const OptionalString& value, std::string& result) {
  if (value) maybeAppend(*value, result);
}

// An absent array adds nothing; empty elements are skipped one by one.
void ParsedResult::maybeAppend(const OptionalStringArray& values, std::string& result) {
  if (!values) return;
  for (const auto& value : *values) maybeAppend(value, result);
}

}  // namespace Kodrin::Client::Result
