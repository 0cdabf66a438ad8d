// smtp:address:subject:body
#include "kodrin/client/result/SMTPResultParser.h"

#include "kodrin/client/result/EmailAddressParsedResult.h"

namespace Kodrin::Client::Result {

// The text after the five-character scheme is split at its first two colons: "smtp:a@b:Hi:x:y"
// gives address "a@b", subject "Hi" and body "x:y". A colon with nothing after it gives an empty,
// not an absent, field; the mailto URI holds only the address.
std::shared_ptr<ParsedResult> SMTPResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  if (!rawText || !(rawText->starts_with("smtp:") || rawText->starts_with("SMTP:"))) return nullptr;
  std::string emailAddress = rawText->substr(5);
  OptionalString subject;
  OptionalString body;
  auto colon = emailAddress.find(':');
  if (colon != std::string::npos) {
    subject = emailAddress.substr(colon + 1);
    emailAddress.erase(colon);
    colon = subject->find(':');
    if (colon != std::string::npos) {
      body = subject->substr(colon + 1);
      subject->erase(colon);
    }
  }
  std::string mailtoURI = "mailto:" + emailAddress;
  return std::make_shared<EmailAddressParsedResult>(std::move(emailAddress), std::move(subject),
                                                    std::move(body), std::move(mailtoURI));
}

}  // namespace Kodrin::Client::Result
