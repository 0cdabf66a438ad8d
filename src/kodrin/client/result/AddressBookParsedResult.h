// A contact card: names, numbers, addresses and the rest, from vCard, MECARD, BIZCARD or AU text.
#pragma once

#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

// Holds all contact fields read from any of the address-book formats. There are only const
// getters, so nothing changes after construction, and each field may be absent when its format has
// no such field.
class AddressBookParsedResult : public ParsedResult {
 public:
  // Each *Types array runs beside its values; an absent element means the value had no type.
  AddressBookParsedResult(OptionalStringArray names, OptionalStringArray nicknames,
                          OptionalString pronunciation, OptionalStringArray phoneNumbers,
                          OptionalNullableStringArray phoneTypes, OptionalStringArray emails,
                          OptionalNullableStringArray emailTypes, OptionalString instantMessenger,
                          OptionalString note, OptionalStringArray addresses,
                          OptionalNullableStringArray addressTypes, OptionalString org,
                          OptionalString birthday, OptionalString title, OptionalStringArray urls,
                          OptionalStringArray geo);

  // Every getter returns a reference into the object, so it is valid only as long as the result
  // lives.
  const OptionalStringArray& Names() const noexcept { return names_; }
  const OptionalStringArray& Nicknames() const noexcept { return nicknames_; }
  const OptionalString& Pronunciation() const noexcept { return pronunciation_; }
  const OptionalStringArray& PhoneNumbers() const noexcept { return phoneNumbers_; }
  // When present, index i gives the type of phone number i.
  const OptionalNullableStringArray& PhoneTypes() const noexcept { return phoneTypes_; }
  const OptionalStringArray& Emails() const noexcept { return emails_; }
  const OptionalNullableStringArray& EmailTypes() const noexcept { return emailTypes_; }
  const OptionalString& InstantMessenger() const noexcept { return instantMessenger_; }
  const OptionalString& Note() const noexcept { return note_; }
  const OptionalStringArray& Addresses() const noexcept { return addresses_; }
  const OptionalNullableStringArray& AddressTypes() const noexcept { return addressTypes_; }
  const OptionalString& Org() const noexcept { return org_; }
  const OptionalString& Birthday() const noexcept { return birthday_; }
  const OptionalString& Title() const noexcept { return title_; }
  const OptionalStringArray& URLs() const noexcept { return urls_; }
  // Latitude and longitude, as written.
  const OptionalStringArray& Geo() const noexcept { return geo_; }

 private:
  // The members are declared in the constructor's parameter order, which is also their
  // initialization order.
  OptionalStringArray names_;
  OptionalStringArray nicknames_;
  OptionalString pronunciation_;
  OptionalStringArray phoneNumbers_;
  // The AU, MECARD and BIZCARD parsers all pass nullopt here, so a phone list can come without
  // types.
  OptionalNullableStringArray phoneTypes_;
  OptionalStringArray emails_;
  OptionalNullableStringArray emailTypes_;
  OptionalString instantMessenger_;
  OptionalString note_;
  OptionalStringArray addresses_;
  OptionalNullableStringArray addressTypes_;
  OptionalString org_;
  // From MECARD, this is set only when the value passed the eight-character digit check.
  OptionalString birthday_;
  OptionalString title_;
  OptionalStringArray urls_;
  OptionalStringArray geo_;
};

}  // namespace Kodrin::Client::Result
