// E-mail: "mailto:" URIs with their query, or a bare address.
#pragma once

#include <string_view>

#include "kodrin/client/result/ResultParser.h"

namespace Kodrin::Client::Result {

class EmailAddressResultParser : public ResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
};

}  // namespace Kodrin::Client::Result
