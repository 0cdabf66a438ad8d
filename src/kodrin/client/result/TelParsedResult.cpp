// Telephone result.
#include "kodrin/client/result/TelParsedResult.h"

namespace Kodrin::Client::Result {

TelParsedResult::TelParsedResult(std::string number, std::string telURI, OptionalString title)
    : ParsedResult(ParsedResultType::TEL),
      number_(std::move(number)),
      telURI_(std::move(telURI)),
      title_(std::move(title)) {
  // The number goes into the display value before the title, which is added only when present.
  maybeAppend(number_, displayResultValue_);
  maybeAppend(title_, displayResultValue_);
}

}  // namespace Kodrin::Client::Result
