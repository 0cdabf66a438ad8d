// A text message (SMS or MMS) to one or more numbers.
#pragma once

#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

class SMSParsedResult : public ParsedResult {
 public:
  // vias runs beside numbers; a missing or absent element means no route for that number.
  SMSParsedResult(StringArray numbers, NullableStringArray vias, OptionalString subject, OptionalString body);
  // One number, no route.
  SMSParsedResult(std::string number, OptionalString subject, OptionalString body);

  const StringArray& Numbers() const noexcept { return numbers_; }
  const NullableStringArray& Vias() const noexcept { return vias_; }
  const OptionalString& Subject() const noexcept { return subject_; }
  const OptionalString& Body() const noexcept { return body_; }
  // "sms:" URI rebuilt from the fields (nothing escaped).
  std::string SMSURI() const { return getSMSURI(); }
  std::string getSMSURI() const;

 private:
  StringArray numbers_;
  NullableStringArray vias_;
  OptionalString subject_;
  OptionalString body_;
};

}  // namespace Kodrin::Client::Result
