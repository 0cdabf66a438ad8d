// MATMSG e-mail messages, and the address check shared with the plain e-mail parser.
#include "kodrin/client/result/EmailDoCoMoResultParser.h"

#include "kodrin/client/result/EmailAddressParsedResult.h"
#include "kodrin/common/Regex.h"

namespace Kodrin::Client::Result {

namespace {
// Built once, on first use; the whole text (\A to \z) must consist of letters, digits, '@', '.'
// and the listed symbols, with at least one character.
const Common::Regex& ATEXT_ALPHANUMERIC() {
  static const Common::Regex regex(R"(\A(?:[a-zA-Z0-9@.!#$%&'*+\-/=?^_`{|}~]+)\z)");
  return regex;
}
}  // namespace

std::shared_ptr<ParsedResult> EmailDoCoMoResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  // This prefix test is case-sensitive, unlike the mailto test in the plain e-mail parser.
  if (!rawText || !rawText->starts_with("MATMSG:")) return nullptr;
  auto tos = matchDoCoMoPrefixedField("TO:", *rawText);
  if (!tos) return nullptr;
  // When several TO: fields are present, only the first is used.
  const std::string& to = tos->front();
  if (!isBasicallyValidEmailAddress(to)) return nullptr;
  auto subject = matchSingleDoCoMoPrefixedField("SUB:", *rawText, false);
  auto body = matchSingleDoCoMoPrefixedField("BODY:", *rawText, false);
  return std::make_shared<EmailAddressParsedResult>(to, std::move(subject), std::move(body), "mailto:" + to);
}

bool EmailDoCoMoResultParser::isBasicallyValidEmailAddress(std::string_view address) {
  // "a@b" passes; "ab" fails for lacking '@'; "a b@c" fails because a space is not an allowed
  // character; a lone "@" passes.
  return ATEXT_ALPHANUMERIC().isMatch(address) && address.find('@') != std::string_view::npos;
}

}  // namespace Kodrin::Client::Result
