// Web addresses, with or without a scheme.
#include "kodrin/client/result/URIResultParser.h"

#include "kodrin/client/result/URIParsedResult.h"
#include "kodrin/common/Regex.h"

namespace Kodrin::Client::Result {

namespace {
const Common::Regex& URL_WITH_PROTOCOL_PATTERN() {
  static const Common::Regex regex("[a-zA-Z0-9]{2,}:");
  return regex;
}
const Common::Regex& URL_WITHOUT_PROTOCOL_PATTERN() {
  static const Common::Regex regex(R"(([a-zA-Z0-9\-]+\.)+[a-zA-Z]{2,}(:\d{1,5})?(/|\?|$))");
  return regex;
}
}  // namespace

std::shared_ptr<ParsedResult> URIResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  if (!rawText) return nullptr;
  // "URL:" and "URI:" declare a URI outright, so there is no validity test.
  if (rawText->starts_with("URL:") || rawText->starts_with("URI:"))
    return std::make_shared<URIParsedResult>(trim(std::string_view(*rawText).substr(4)), std::nullopt);
  std::string text = trim(*rawText);
  if (!isBasicallyValidURI(text)) return nullptr;
  return std::make_shared<URIParsedResult>(std::move(text), std::nullopt);
}

bool URIResultParser::isBasicallyValidURI(std::string_view uri) {
  // Quick test: a space is never part of a URI (it would be escaped).
  if (uri.find(' ') != std::string_view::npos) return false;
  // Only a match at the very start counts; asking for one there is the same as asking whether the
  // leftmost match starts there, and cheaper.
  if (URL_WITH_PROTOCOL_PATTERN().matchAt(uri, 0)) return true;
  return URL_WITHOUT_PROTOCOL_PATTERN().matchAt(uri, 0).has_value();
}

}  // namespace Kodrin::Client::Result
