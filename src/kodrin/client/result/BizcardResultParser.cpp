// BIZCARD business cards.
#include "kodrin/client/result/BizcardResultParser.h"

#include "kodrin/client/result/AddressBookParsedResult.h"

namespace Kodrin::Client::Result {

// In BIZCARD, "N:" holds the first name and "X:" the last name; they are joined into a single full
// name.
std::shared_ptr<ParsedResult> BizcardResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  if (!rawText || !rawText->starts_with("BIZCARD:")) return nullptr;
  auto firstName = matchSingleDoCoMoPrefixedField("N:", *rawText, true);
  auto lastName = matchSingleDoCoMoPrefixedField("X:", *rawText, true);
  auto fullName = buildName(firstName, lastName);
  auto title = matchSingleDoCoMoPrefixedField("T:", *rawText, true);
  auto org = matchSingleDoCoMoPrefixedField("C:", *rawText, true);
  auto addresses = matchDoCoMoPrefixedField("A:", *rawText);
  // The "B:", "M:" and "F:" numbers are each read once, then gathered in that order.
  auto phoneNumber1 = matchSingleDoCoMoPrefixedField("B:", *rawText, true);
  auto phoneNumber2 = matchSingleDoCoMoPrefixedField("M:", *rawText, true);
  auto phoneNumber3 = matchSingleDoCoMoPrefixedField("F:", *rawText, true);
  auto email = matchSingleDoCoMoPrefixedField("E:", *rawText, true);
  // Title and org fill their own slots. The single email and the full name go through maybeWrap,
  // and pronunciation, note and every type array stay nullopt.
  return std::make_shared<AddressBookParsedResult>(
      maybeWrap(fullName), std::nullopt, std::nullopt,
      buildPhoneNumbers(phoneNumber1, phoneNumber2, phoneNumber3), std::nullopt, maybeWrap(email),
      std::nullopt, std::nullopt, std::nullopt, std::move(addresses), std::nullopt, std::move(org),
      std::nullopt, std::move(title), std::nullopt, std::nullopt);
}

// If either part is absent, the other is returned as it is, so two absent parts give nullopt. Both
// present gives "John" + ' ' + "Doe" = "John Doe". An empty but present first name still adds the
// space: " Doe".
OptionalString BizcardResultParser::buildName(const OptionalString& firstName,
                                              const OptionalString& lastName) {
  if (!firstName) return lastName;
  if (!lastName) return firstName;
  return *firstName + ' ' + *lastName;
}

// Keeps the given order and skips absent numbers. Only number1 and number3 present gives [number1,
// number3]; none present gives nullopt.
OptionalStringArray BizcardResultParser::buildPhoneNumbers(const OptionalString& number1,
                                                           const OptionalString& number2,
                                                           const OptionalString& number3) {
  StringArray numbers;
  // The loop walks over pointers, so the optionals in the initializer list are not copied.
  for (const auto* number : {&number1, &number2, &number3}) {
    if (*number) numbers.push_back(**number);
  }
  if (numbers.empty()) return std::nullopt;
  return numbers;
}

}  // namespace Kodrin::Client::Result
