// Vehicle identification numbers read from Code 39 symbols (ISO 3779 with the North American check digit).
#pragma once

#include <string_view>

#include "kodrin/client/result/ResultParser.h"

namespace Kodrin::Client::Result {

class VINResultParser : public ResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
};

}  // namespace Kodrin::Client::Result
