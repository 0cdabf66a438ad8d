// URI result: scheme completion and the user-in-host warning.
#include "kodrin/client/result/URIParsedResult.h"

#include "kodrin/client/result/ResultParser.h"
#include "kodrin/common/Regex.h"

namespace Kodrin::Client::Result {

namespace {
const Common::Regex& USER_IN_HOST() {
  static const Common::Regex regex(":/*([^/@]+)@[^/]+");
  return regex;
}
}  // namespace

URIParsedResult::URIParsedResult(std::string uri, OptionalString title)
    : ParsedResult(ParsedResultType::URI), uri_(massageURI(std::move(uri))), title_(std::move(title)) {
  possiblyMaliciousURI_ = USER_IN_HOST().isMatch(uri_);
  maybeAppend(title_, displayResultValue_);
  maybeAppend(uri_, displayResultValue_);
}

std::string URIParsedResult::massageURI(std::string uri) {
  auto protocolEnd = uri.find(':');
  if (protocolEnd == std::string::npos || isColonFollowedByPortNumber(uri, protocolEnd)) {
    // No scheme, or "host:port/..." which is not a scheme either.
    uri.insert(0, "http://");
  }
  return uri;
}

bool URIParsedResult::isColonFollowedByPortNumber(std::string_view uri, std::size_t protocolEnd) {
  std::size_t start = protocolEnd + 1;
  std::size_t nextSlash = uri.find('/', start);
  if (nextSlash == std::string_view::npos) nextSlash = uri.size();
  return ResultParser::isSubstringOfDigits(uri, start, nextSlash - start);
}

}  // namespace Kodrin::Client::Result
