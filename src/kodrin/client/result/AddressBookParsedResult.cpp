// Contact result.
#include "kodrin/client/result/AddressBookParsedResult.h"

namespace Kodrin::Client::Result {

// Moves every argument into its member, and sets the result type to ADDRESSBOOK before the display
// text is built from those members.
AddressBookParsedResult::AddressBookParsedResult(
    OptionalStringArray names, OptionalStringArray nicknames, OptionalString pronunciation,
    OptionalStringArray phoneNumbers, OptionalNullableStringArray phoneTypes, OptionalStringArray emails,
    OptionalNullableStringArray emailTypes, OptionalString instantMessenger, OptionalString note,
    OptionalStringArray addresses, OptionalNullableStringArray addressTypes, OptionalString org,
    OptionalString birthday, OptionalString title, OptionalStringArray urls, OptionalStringArray geo)
    : ParsedResult(ParsedResultType::ADDRESSBOOK),
      names_(std::move(names)),
      nicknames_(std::move(nicknames)),
      pronunciation_(std::move(pronunciation)),
      phoneNumbers_(std::move(phoneNumbers)),
      phoneTypes_(std::move(phoneTypes)),
      emails_(std::move(emails)),
      emailTypes_(std::move(emailTypes)),
      instantMessenger_(std::move(instantMessenger)),
      note_(std::move(note)),
      addresses_(std::move(addresses)),
      addressTypes_(std::move(addressTypes)),
      org_(std::move(org)),
      birthday_(std::move(birthday)),
      title_(std::move(title)),
      urls_(std::move(urls)),
      geo_(std::move(geo)) {
  // The display text follows its own order, not the constructor's: title and org come before
  // addresses, and the note comes last. The type arrays are never shown.
  std::string& result = displayResultValue_;
  maybeAppend(names_, result);
  maybeAppend(nicknames_, result);
  maybeAppend(pronunciation_, result);
  maybeAppend(title_, result);
  maybeAppend(org_, result);
  maybeAppend(addresses_, result);
  maybeAppend(phoneNumbers_, result);
  maybeAppend(emails_, result);
  maybeAppend(instantMessenger_, result);
  maybeAppend(urls_, result);
  maybeAppend(birthday_, result);
  maybeAppend(geo_, result);
  maybeAppend(note_, result);
}

}  // namespace Kodrin::Client::Result
