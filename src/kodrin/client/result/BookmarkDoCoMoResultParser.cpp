// MEBKM bookmarks.
#include "kodrin/client/result/BookmarkDoCoMoResultParser.h"

#include "kodrin/client/result/URIParsedResult.h"
#include "kodrin/client/result/URIResultParser.h"

namespace Kodrin::Client::Result {

std::shared_ptr<ParsedResult> BookmarkDoCoMoResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  if (!rawText || !rawText->starts_with("MEBKM:")) return nullptr;
  auto title = matchSingleDoCoMoPrefixedField("TITLE:", *rawText, true);
  // Without a "URL:" field, there is no result even if a title is present.
  auto rawUri = matchDoCoMoPrefixedField("URL:", *rawText);
  if (!rawUri) return nullptr;
  // Only the first URL is used.
  const std::string& uri = rawUri->front();
  // A URL that fails the URI check rejects the whole bookmark; it is not kept as an empty link.
  if (!URIResultParser::isBasicallyValidURI(uri)) return nullptr;
  return std::make_shared<URIParsedResult>(uri, std::move(title));
}

}  // namespace Kodrin::Client::Result
