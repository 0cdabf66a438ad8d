// Positions as "geo:latitude,longitude[,altitude][?query]" URIs.
#pragma once

#include <string_view>

#include "kodrin/client/result/ResultParser.h"

namespace Kodrin::Client::Result {

class GeoResultParser : public ResultParser {
 public:
  // Returns nullptr for any text that is not a geo URI or whose numbers are out of range.
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
};

}  // namespace Kodrin::Client::Result
