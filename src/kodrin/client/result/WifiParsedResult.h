// Wi-Fi network settings.
#pragma once

#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

// Holds one Wi-Fi network read by WifiResultParser; the display text is fixed when it is
// constructed.
class WifiParsedResult : public ParsedResult {
 public:
  // Takes the encryption first and the network name second, which is the reverse of the display
  // order.
  WifiParsedResult(std::string networkEncryption, std::string ssid, OptionalString password, bool hidden);

  // "nopass" when the T: field was absent.
  const std::string& NetworkEncryption() const noexcept { return networkEncryption_; }
  const std::string& Ssid() const noexcept { return ssid_; }
  const OptionalString& Password() const noexcept { return password_; }
  // True only when the H: field read "true" in any letter case.
  bool Hidden() const noexcept { return hidden_; }

 private:
  std::string networkEncryption_;
  std::string ssid_;
  OptionalString password_;
  bool hidden_;
};

}  // namespace Kodrin::Client::Result
