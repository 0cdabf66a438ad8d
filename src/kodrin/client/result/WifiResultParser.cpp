// WIFI:T:WPA;S:network;P:password;H:true;;
#include "kodrin/client/result/WifiResultParser.h"

#include "kodrin/client/result/WifiParsedResult.h"

namespace Kodrin::Client::Result {

std::shared_ptr<ParsedResult> WifiResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  if (!rawText || !rawText->starts_with("WIFI:")) return nullptr;
  // Values are taken untrimmed: spaces can be part of a network name or password.
  auto ssid = matchSinglePrefixedField("S:", *rawText, ';', false);
  // A missing or empty S: field means the text is not a usable Wi-Fi result.
  if (!ssid || ssid->empty()) return nullptr;
  auto password = matchSinglePrefixedField("P:", *rawText, ';', false);
  auto type = matchSinglePrefixedField("T:", *rawText, ';', false);
  auto hiddenText = matchSinglePrefixedField("H:", *rawText, ';', false);
  // Any H: value other than "true" in some letter case, or no H: field at all, means not hidden.
  bool hidden = hiddenText && equalsIgnoreCase(*hiddenText, "true");
  // With no T: field the encryption is "nopass". An absent P: field stays absent rather than
  // becoming an empty string.
  return std::make_shared<WifiParsedResult>(type ? std::move(*type) : std::string("nopass"), std::move(*ssid),
                                            std::move(password), hidden);
}

}  // namespace Kodrin::Client::Result
