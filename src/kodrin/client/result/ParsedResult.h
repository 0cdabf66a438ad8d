// The base of every typed interpretation of a decoded text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kodrin/client/result/ParsedResultType.h"

namespace Kodrin::Client::Result {

// Text fields may be absent (null), which is different from empty.
using OptionalString = std::optional<std::string>;
using StringArray = std::vector<std::string>;
using OptionalStringArray = std::optional<StringArray>;
// Arrays whose elements may be absent (the types beside contact values, the SMS routes).
using NullableStringArray = std::vector<OptionalString>;
using OptionalNullableStringArray = std::optional<NullableStringArray>;

class ParsedResult {
 public:
  virtual ~ParsedResult() = default;

  ParsedResultType Type() const noexcept { return type_; }
  // A human-readable summary, one field per line.
  virtual std::string DisplayResult() const { return displayResultValue_; }
  std::string ToString() const { return DisplayResult(); }

  // Appends a non-empty value, after a line feed when the builder already holds text.
  static void maybeAppend(const OptionalString& value, std::string& result);
  static void maybeAppend(const std::string& value, std::string& result);
  // The same for each element in order.
  static void maybeAppend(const OptionalStringArray& values, std::string& result);

 protected:
  explicit ParsedResult(ParsedResultType type) : type_(type) {}

  // Computed once by each subclass constructor.
  std::string displayResultValue_;

 private:
  ParsedResultType type_;
};

}  // namespace Kodrin::Client::Result
