// E-mail result.
#include "kodrin/client/result/EmailAddressParsedResult.h"

namespace Kodrin::Client::Result {

// Keeps the mailto URI only for MailtoURI(); it never becomes part of the display text.
EmailAddressParsedResult::EmailAddressParsedResult(OptionalString emailAddress, OptionalString subject,
                                                   OptionalString body, std::string mailtoURI)
    : ParsedResult(ParsedResultType::EMAIL_ADDRESS),
      emailAddress_(std::move(emailAddress)),
      subject_(std::move(subject)),
      body_(std::move(body)),
      mailtoURI_(std::move(mailtoURI)) {
  maybeAppend(emailAddress_, displayResultValue_);
  maybeAppend(subject_, displayResultValue_);
  maybeAppend(body_, displayResultValue_);
}

}  // namespace Kodrin::Client::Result
