// mailto: URIs and bare e-mail addresses.
#include "kodrin/client/result/EmailAddressResultParser.h"

#include "kodrin/client/result/EmailAddressParsedResult.h"
#include "kodrin/client/result/EmailDoCoMoResultParser.h"

namespace Kodrin::Client::Result {

namespace {
// The value stored under key, or nullopt when the pairs lack it; an empty value stays an empty
// string, not nullopt.
OptionalString valueOf(const NameValuePairs& pairs, const std::string& key) {
  auto found = pairs.find(key);
  if (found == pairs.end()) return std::nullopt;
  return found->second;
}
}  // namespace

std::shared_ptr<ParsedResult> EmailAddressResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  if (!rawText) return nullptr;
  if (startsWithIgnoreCase(*rawText, "mailto:")) {
    // A mailto: URI is an e-mail message whatever else it holds.
    std::string_view address(*rawText);
    // Drops the seven characters of "mailto:"; the prefix test ignores case, so "MAILTO:" is
    // removed the same way.
    address.remove_prefix(7);
    // The address ends at the first '?', where the query begins; with no '?' find gives npos and
    // substr keeps the whole rest.
    address = address.substr(0, address.find('?'));
    OptionalString emailAddress = urlDecode(address);
    OptionalString subject;
    OptionalString body;
    if (auto nameValues = parseNameValuePairs(*rawText)) {
      if (emailAddress->empty()) emailAddress = valueOf(*nameValues, "to");
      subject = valueOf(*nameValues, "subject");
      body = valueOf(*nameValues, "body");
    }
    return std::make_shared<EmailAddressParsedResult>(std::move(emailAddress), std::move(subject),
                                                      std::move(body), *rawText);
  }
  // Text without the prefix must pass the character and '@' check, and is then taken whole as the
  // address, with a mailto URI built from it.
  if (!EmailDoCoMoResultParser::isBasicallyValidEmailAddress(*rawText)) return nullptr;
  return std::make_shared<EmailAddressParsedResult>(*rawText, std::nullopt, std::nullopt,
                                                    "mailto:" + *rawText);
}

}  // namespace Kodrin::Client::Result
