// DoCoMo e-mail messages: "MATMSG:TO:...;SUB:...;BODY:...;;".
#pragma once

#include <string_view>

#include "kodrin/client/result/AbstractDoCoMoResultParser.h"

namespace Kodrin::Client::Result {

class EmailDoCoMoResultParser : public AbstractDoCoMoResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
  // Only the characters an address may hold, and an '@' among them.
  static bool isBasicallyValidEmailAddress(std::string_view address);
};

}  // namespace Kodrin::Client::Result
