// smsto:number:body (and mmsto:), the form many phones write.
#include "kodrin/client/result/SMSTOMMSTOResultParser.h"

#include "kodrin/client/result/SMSParsedResult.h"

namespace Kodrin::Client::Result {

// The number runs from after the six-character scheme to the first ':', and the body takes the
// rest, colons included: "smsto:123:a:b" gives number "123" and body "a:b". Without a ':' the body
// is absent, and the subject always is.
std::shared_ptr<ParsedResult> SMSTOMMSTOResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  if (!rawText) return nullptr;
  const std::string& text = *rawText;
  if (!(text.starts_with("smsto:") || text.starts_with("SMSTO:") || text.starts_with("mmsto:") ||
        text.starts_with("MMSTO:")))
    return nullptr;
  std::string number = text.substr(6);
  OptionalString body;
  auto bodyStart = number.find(':');
  if (bodyStart != std::string::npos) {
    body = number.substr(bodyStart + 1);
    number.erase(bodyStart);
  }
  return std::make_shared<SMSParsedResult>(std::move(number), std::nullopt, std::move(body));
}

}  // namespace Kodrin::Client::Result
