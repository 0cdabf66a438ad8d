// Web addresses: "URL:"/"URI:" texts, texts with a scheme, and bare host names.
#pragma once

#include <string_view>

#include "kodrin/client/result/ResultParser.h"

namespace Kodrin::Client::Result {

class URIResultParser : public ResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
  // No space, and either a scheme of two or more letters and digits or a host name at the start.
  static bool isBasicallyValidURI(std::string_view uri);
};

}  // namespace Kodrin::Client::Result
