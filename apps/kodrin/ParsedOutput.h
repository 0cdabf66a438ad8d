// Parsed content (kodrin read --parse) as JSON and as display text.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "kodrin/client/result/ParsedResult.h"

namespace KodrinCli {

// {"type": "<ParsedResultType member>", <field>: <value>, ...} with the fields of the result's
// class under their own names; absent (null) fields are left out. Dates are ISO 8601 local times
// ("2024-03-15" for an all-day date). Text that is not valid UTF-8 has U+FFFD in its place.
nlohmann::json parsedToJson(const Kodrin::Client::Result::ParsedResult& parsed);

// The result's display text; for GS1 element strings (RSS Expanded) the product, then a
// "name: value" line per field.
std::string parsedDisplay(const Kodrin::Client::Result::ParsedResult& parsed);

}  // namespace KodrinCli
