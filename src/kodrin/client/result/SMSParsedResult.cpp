// SMS result and its URI form.
#include "kodrin/client/result/SMSParsedResult.h"

namespace Kodrin::Client::Result {

// The display value is built from the numbers, then the subject, then the body, in that order.
SMSParsedResult::SMSParsedResult(StringArray numbers, NullableStringArray vias, OptionalString subject,
                                 OptionalString body)
    : ParsedResult(ParsedResultType::SMS),
      numbers_(std::move(numbers)),
      vias_(std::move(vias)),
      subject_(std::move(subject)),
      body_(std::move(body)) {
  maybeAppend(numbers_, displayResultValue_);
  maybeAppend(subject_, displayResultValue_);
  maybeAppend(body_, displayResultValue_);
}

// Supplies one absent via so that vias has the same length as numbers.
SMSParsedResult::SMSParsedResult(std::string number, OptionalString subject, OptionalString body)
    : SMSParsedResult(StringArray{std::move(number)}, NullableStringArray{std::nullopt}, std::move(subject),
                      std::move(body)) {}

// Numbers are joined with ',' and each gets ";via=" only when it has a route; a vias array shorter
// than numbers is tolerated by the bound test. Body comes before subject in the query. Example:
// numbers 1 and 2, route a on the first, body hi gives "sms:1;via=a,2?body=hi".
std::string SMSParsedResult::getSMSURI() const {
  std::string result = "sms:";
  for (std::size_t i = 0; i < numbers_.size(); ++i) {
    if (i > 0) result += ',';
    result += numbers_[i];
    if (i < vias_.size() && vias_[i]) {
      result += ";via=";
      result += *vias_[i];
    }
  }
  if (body_ || subject_) {
    result += '?';
    if (body_) {
      result += "body=";
      result += *body_;
    }
    if (subject_) {
      if (body_) result += '&';
      result += "subject=";
      result += *subject_;
    }
  }
  return result;
}

}  // namespace Kodrin::Client::Result
