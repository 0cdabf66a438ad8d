// KDDI AU address-book entries: fields end at a carriage return.
#include "kodrin/client/result/AddressBookAUResultParser.h"

#include "kodrin/client/result/AddressBookParsedResult.h"

namespace Kodrin::Client::Result {

// Returns nullptr unless the text contains both "MEMORY" and a CR LF somewhere; neither needs to
// be at the start, and the order is not checked.
std::shared_ptr<ParsedResult> AddressBookAUResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  // MEMORY is mandatory; CR LF ends every field.
  if (!rawText || rawText->find("MEMORY") == std::string::npos || rawText->find("\r\n") == std::string::npos)
    return nullptr;
  // NAME1 and NAME2 have specific uses, namely written name and pronunciation.
  auto name = matchSinglePrefixedField("NAME1:", *rawText, '\r', true);
  // Every AU field ends at '\r', so the '\n' that follows stays outside the value.
  auto pronunciation = matchSinglePrefixedField("NAME2:", *rawText, '\r', true);
  auto phoneNumbers = matchMultipleValuePrefix("TEL", *rawText);
  auto emails = matchMultipleValuePrefix("MAIL", *rawText);
  // The note is the only field read with trim false, so its leading and trailing spaces are kept.
  auto note = matchSinglePrefixedField("MEMORY:", *rawText, '\r', false);
  auto address = matchSinglePrefixedField("ADD:", *rawText, '\r', true);
  // Arguments are positional in the constructor's order; the name and the address are passed
  // through maybeWrap, and every slot this format has no field for is nullopt.
  return std::make_shared<AddressBookParsedResult>(
      maybeWrap(name), std::nullopt, std::move(pronunciation), std::move(phoneNumbers), std::nullopt,
      std::move(emails), std::nullopt, std::nullopt, std::move(note), maybeWrap(address), std::nullopt,
      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// Builds the field names "TEL1:", "TEL2:" and "TEL3:" (or the same for another prefix) and reads
// each one up to '\r'.
OptionalStringArray AddressBookAUResultParser::matchMultipleValuePrefix(std::string_view prefix,
                                                                        std::string_view rawText) {
  StringArray values;
  for (char index = '1'; index <= '3'; ++index) {
    std::string fieldPrefix(prefix);
    fieldPrefix += index;
    fieldPrefix += ':';
    auto value = matchSinglePrefixedField(fieldPrefix, rawText, '\r', true);
    // Stops at the first gap, so TEL1 and TEL3 without TEL2 yield only TEL1's value.
    if (!value) break;
    values.push_back(std::move(*value));
  }
  // No numbered field at all gives nullopt rather than an empty array.
  if (values.empty()) return std::nullopt;
  return values;
}

}  // namespace Kodrin::Client::Result
