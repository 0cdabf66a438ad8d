// Text messages as "sms:" or "mms:" URIs (RFC 5724 style), with several numbers, routes and a query.
#pragma once

#include <string_view>

#include "kodrin/client/result/ResultParser.h"

namespace Kodrin::Client::Result {

class SMSMMSResultParser : public ResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
  // One recipient: "number" or "number;via=route".
  static void addNumberVia(StringArray& numbers, NullableStringArray& vias, std::string_view numberPart);
};

}  // namespace Kodrin::Client::Result
