// Business cards: "BIZCARD:N:John;X:Doe;T:...;C:...;A:...;B:...;E:...;;".
#pragma once

#include <string_view>

#include "kodrin/client/result/AbstractDoCoMoResultParser.h"

namespace Kodrin::Client::Result {

// Reads BIZCARD text into an AddressBookParsedResult, using the ';'-ended field readers of its
// base.
class BizcardResultParser : public AbstractDoCoMoResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
  // Both helpers are static and public, so they can be called without a parser.
  static OptionalString buildName(const OptionalString& firstName, const OptionalString& lastName);
  static OptionalStringArray buildPhoneNumbers(const OptionalString& number1, const OptionalString& number2,
                                               const OptionalString& number3);
};

}  // namespace Kodrin::Client::Result
