// urlto:title:uri
#include "kodrin/client/result/URLTOResultParser.h"

#include "kodrin/client/result/URIParsedResult.h"

namespace Kodrin::Client::Result {

std::shared_ptr<ParsedResult> URLTOResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  if (!rawText || !(rawText->starts_with("urlto:") || rawText->starts_with("URLTO:"))) return nullptr;
  auto titleEnd = rawText->find(':', 6);
  if (titleEnd == std::string::npos) return nullptr;
  OptionalString title;
  if (titleEnd > 6) title = rawText->substr(6, titleEnd - 6);
  return std::make_shared<URIParsedResult>(rawText->substr(titleEnd + 1), std::move(title));
}

}  // namespace Kodrin::Client::Result
