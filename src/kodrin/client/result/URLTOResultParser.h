// Links as "urlto:title:uri".
#pragma once

#include <string_view>

#include "kodrin/client/result/ResultParser.h"

namespace Kodrin::Client::Result {

// Keeps no state; standing before URIResultParser in PARSERS lets it claim "urlto:" texts, which
// that parser would also accept.
class URLTOResultParser : public ResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
};

}  // namespace Kodrin::Client::Result
