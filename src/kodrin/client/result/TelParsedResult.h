// A telephone number from a tel: URI.
#pragma once

#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

// Holds the number, the tel: URI it came from and an optional title; the constructor sets all
// three and the accessors only read them.
class TelParsedResult : public ParsedResult {
 public:
  TelParsedResult(std::string number, std::string telURI, OptionalString title);

  const std::string& Number() const noexcept { return number_; }
  // Returns the URI as the constructor received it, which can differ from Number, for instance by
  // keeping a query.
  const std::string& TelURI() const noexcept { return telURI_; }
  const OptionalString& Title() const noexcept { return title_; }

 private:
  std::string number_;
  std::string telURI_;
  OptionalString title_;
};

}  // namespace Kodrin::Client::Result
