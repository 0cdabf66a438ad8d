// DoCoMo contacts: "MECARD:N:Doe,John;TEL:...;EMAIL:...;;".
#pragma once

#include <string_view>

#include "kodrin/client/result/AbstractDoCoMoResultParser.h"

namespace Kodrin::Client::Result {

class AddressBookDoCoMoResultParser : public AbstractDoCoMoResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
  // "Doe,John" -> "John Doe"; a name without a comma stays as it is.
  static std::string parseName(const std::string& name);
};

}  // namespace Kodrin::Client::Result
