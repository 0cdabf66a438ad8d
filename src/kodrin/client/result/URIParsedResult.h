// A web address (or any URI), with an optional title.
#pragma once

#include <string_view>

#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

class URIParsedResult : public ParsedResult {
 public:
  // A text without a scheme, or whose first colon only introduces a port, gets "http://" in front.
  URIParsedResult(std::string uri, OptionalString title);

  const std::string& URI() const noexcept { return uri_; }
  const OptionalString& Title() const noexcept { return title_; }
  // A user name before the host ("http://bank.example@evil.example/") can disguise the real
  // destination; the result is still produced, this only warns.
  bool PossiblyMaliciousURI() const noexcept { return possiblyMaliciousURI_; }

  static std::string massageURI(std::string uri);
  static bool isColonFollowedByPortNumber(std::string_view uri, std::size_t protocolEnd);

 private:
  std::string uri_;
  OptionalString title_;
  bool possiblyMaliciousURI_;
};

}  // namespace Kodrin::Client::Result
