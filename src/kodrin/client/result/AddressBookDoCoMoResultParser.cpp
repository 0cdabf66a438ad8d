// MECARD contacts.
#include "kodrin/client/result/AddressBookDoCoMoResultParser.h"

#include "kodrin/client/result/AddressBookParsedResult.h"

namespace Kodrin::Client::Result {

std::shared_ptr<ParsedResult> AddressBookDoCoMoResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  // The prefix test is case-sensitive and must match at the very start.
  if (!rawText || !rawText->starts_with("MECARD:")) return nullptr;
  auto rawName = matchDoCoMoPrefixedField("N:", *rawText);
  // A card without "N:" gives no result at all, even if every other field is present.
  if (!rawName) return nullptr;
  // Only the first "N:" value is used; any later ones are dropped.
  std::string name = parseName(rawName->front());
  auto pronunciation = matchSingleDoCoMoPrefixedField("SOUND:", *rawText, true);
  auto phoneNumbers = matchDoCoMoPrefixedField("TEL:", *rawText);
  auto emails = matchDoCoMoPrefixedField("EMAIL:", *rawText);
  auto note = matchSingleDoCoMoPrefixedField("NOTE:", *rawText, false);
  auto addresses = matchDoCoMoPrefixedField("ADR:", *rawText);
  auto birthday = matchSingleDoCoMoPrefixedField("BDAY:", *rawText, true);
  // The birthday is kept only when isStringOfDigits accepts it at length 8; anything else becomes
  // absent, with no error.
  if (!isStringOfDigits(birthday, 8)) birthday.reset();
  auto urls = matchDoCoMoPrefixedField("URL:", *rawText);
  // Although ORG may not be strictly part of MECARD, phones write it.
  auto org = matchSingleDoCoMoPrefixedField("ORG:", *rawText, true);
  // Arguments are positional in the constructor's order; the type arrays, nicknames, instant
  // messenger, title and geo are not in MECARD and stay nullopt.
  return std::make_shared<AddressBookParsedResult>(
      maybeWrap(name), std::nullopt, std::move(pronunciation), std::move(phoneNumbers), std::nullopt,
      std::move(emails), std::nullopt, std::nullopt, std::move(note), std::move(addresses), std::nullopt,
      std::move(org), std::move(birthday), std::nullopt, std::move(urls), std::nullopt);
}

// Splits at the first comma only. "Doe,John" gives comma 3, then "John" + ' ' + "Doe". "a,b,c"
// gives "b,c a", and "Doe," gives " Doe" with a leading space.
std::string AddressBookDoCoMoResultParser::parseName(const std::string& name) {
  auto comma = name.find(',');
  if (comma == std::string::npos) return name;
  // "Last,First" -> "First Last"
  return name.substr(comma + 1) + ' ' + name.substr(0, comma);
}

}  // namespace Kodrin::Client::Result
