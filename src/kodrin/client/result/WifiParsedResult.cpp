// Wi-Fi result.
#include "kodrin/client/result/WifiParsedResult.h"

namespace Kodrin::Client::Result {

WifiParsedResult::WifiParsedResult(std::string networkEncryption, std::string ssid, OptionalString password,
                                   bool hidden)
    : ParsedResult(ParsedResultType::WIFI),
      networkEncryption_(std::move(networkEncryption)),
      ssid_(std::move(ssid)),
      password_(std::move(password)),
      hidden_(hidden) {
  // The display text is built once, here, in this order: network name, encryption, password, then
  // the hidden flag.
  maybeAppend(ssid_, displayResultValue_);
  maybeAppend(networkEncryption_, displayResultValue_);
  maybeAppend(password_, displayResultValue_);
  // The hidden flag is always turned into "True" or "False" text before being appended.
  maybeAppend(std::string(hidden_ ? "True" : "False"), displayResultValue_);
}

}  // namespace Kodrin::Client::Result
