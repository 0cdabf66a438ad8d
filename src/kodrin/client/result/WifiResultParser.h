// Wi-Fi settings as phones write them: "WIFI:T:WPA;S:network;P:password;H:true;;".
#pragma once

#include <string_view>

#include "kodrin/client/result/ResultParser.h"

namespace Kodrin::Client::Result {

class WifiResultParser : public ResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
};

}  // namespace Kodrin::Client::Result
