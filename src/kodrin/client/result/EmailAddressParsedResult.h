// An e-mail message: address, subject, body and the mailto: URI it came from or maps to.
#pragma once

#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

class EmailAddressParsedResult : public ParsedResult {
 public:
  EmailAddressParsedResult(OptionalString emailAddress, OptionalString subject, OptionalString body,
                           std::string mailtoURI);

  const OptionalString& EmailAddress() const noexcept { return emailAddress_; }
  const OptionalString& Subject() const noexcept { return subject_; }
  const OptionalString& Body() const noexcept { return body_; }
  const std::string& MailtoURI() const noexcept { return mailtoURI_; }

 private:
  OptionalString emailAddress_;
  OptionalString subject_;
  OptionalString body_;
  std::string mailtoURI_;
};

}  // namespace Kodrin::Client::Result
