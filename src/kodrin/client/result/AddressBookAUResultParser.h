// The address-book format of KDDI AU phones: "MEMORY:...\r\nNAME1:...\r\nTEL1:...\r\n".
#pragma once

#include <string_view>

#include "kodrin/client/result/ResultParser.h"

namespace Kodrin::Client::Result {

class AddressBookAUResultParser : public ResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
  // prefix + "1:", "2:", "3:" in turn, up to the first missing one.
  static OptionalStringArray matchMultipleValuePrefix(std::string_view prefix, std::string_view rawText);
};

}  // namespace Kodrin::Client::Result
