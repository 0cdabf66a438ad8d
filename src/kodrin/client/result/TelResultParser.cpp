// tel: URIs.
#include "kodrin/client/result/TelResultParser.h"

#include "kodrin/client/result/TelParsedResult.h"

namespace Kodrin::Client::Result {

std::shared_ptr<ParsedResult> TelResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  if (!rawText || !(rawText->starts_with("tel:") || rawText->starts_with("TEL:"))) return nullptr;
  // Normalise "TEL:" to "tel:" in the URI.
  std::string telURI = rawText->starts_with("TEL:") ? "tel:" + rawText->substr(4) : *rawText;
  // Drop the query, if any.
  auto queryStart = rawText->find('?', 4);
  std::string number =
      queryStart == std::string::npos ? rawText->substr(4) : rawText->substr(4, queryStart - 4);
  return std::make_shared<TelParsedResult>(std::move(number), std::move(telURI), std::nullopt);
}

}  // namespace Kodrin::Client::Result
