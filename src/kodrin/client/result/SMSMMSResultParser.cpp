// sms: and mms: URIs: "sms:+15551212,+15551213;via=provider?subject=...&body=...".
#include "kodrin/client/result/SMSMMSResultParser.h"

#include "kodrin/client/result/SMSParsedResult.h"

namespace Kodrin::Client::Result {

// Only the four spellings tested below are accepted; "Sms:" is not.
std::shared_ptr<ParsedResult> SMSMMSResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  if (!rawText) return nullptr;
  const std::string& text = *rawText;
  if (!(text.starts_with("sms:") || text.starts_with("SMS:") || text.starts_with("mms:") ||
        text.starts_with("MMS:")))
    return nullptr;

  // Check the query syntax before the recipients: without pairs, a '?' is part of the numbers.
  OptionalString subject;
  OptionalString body;
  bool querySyntax = false;
  // The first '?' anywhere in the text starts the query, and subject and body come out
  // URL-decoded.
  auto nameValuePairs = parseNameValuePairs(text);
  // A '?' followed by no key=value pair leaves querySyntax false, so "sms:123?abc" keeps "123?abc"
  // as the number.
  if (nameValuePairs && !nameValuePairs->empty()) {
    if (auto found = nameValuePairs->find("subject"); found != nameValuePairs->end()) subject = found->second;
    if (auto found = nameValuePairs->find("body"); found != nameValuePairs->end()) body = found->second;
    querySyntax = true;
  }

  std::string_view recipients(text);
  // Drops the four-character scheme, which the test above guarantees is there.
  recipients.remove_prefix(4);
  auto queryStart = recipients.find('?');
  if (querySyntax && queryStart != std::string_view::npos) recipients = recipients.substr(0, queryStart);

  StringArray numbers;
  NullableStringArray vias;
  // Every comma-separated segment becomes a number, even an empty one, so "sms:" gives one empty
  // number.
  while (true) {
    auto comma = recipients.find(',');
    addNumberVia(numbers, vias, recipients.substr(0, comma));
    if (comma == std::string_view::npos) break;
    recipients.remove_prefix(comma + 1);
  }
  return std::make_shared<SMSParsedResult>(std::move(numbers), std::move(vias), std::move(subject),
                                           std::move(body));
}

// Adds exactly one number and one via, so vias stays as long as numbers. Only the first ';' is
// looked at: "123;via=x" gives route "x", while "123;x=1" gives number "123" and no route.
void SMSMMSResultParser::addNumberVia(StringArray& numbers, NullableStringArray& vias,
                                      std::string_view numberPart) {
  auto numberEnd = numberPart.find(';');
  if (numberEnd == std::string_view::npos) {
    numbers.emplace_back(numberPart);
    vias.emplace_back(std::nullopt);
    return;
  }
  numbers.emplace_back(numberPart.substr(0, numberEnd));
  std::string_view maybeVia = numberPart.substr(numberEnd + 1);
  if (maybeVia.starts_with("via="))
    vias.emplace_back(std::string(maybeVia.substr(4)));
  else
    vias.emplace_back(std::nullopt);
}

}  // namespace Kodrin::Client::Result
