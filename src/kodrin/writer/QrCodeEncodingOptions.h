// QrCodeEncodingOptions: typed builder of the hints the QR Code writer reads.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kodrin/writer/EncodingOptionsBase.h"

namespace Kodrin {

class QrCodeEncodingOptions final : public EncodingOptionsBase {
 public:
  QrCodeEncodingOptions() = default;

  // ERROR_CORRECTION: null when absent; writing null removes the key.
  std::shared_ptr<const QrCode::Internal::ErrorCorrectionLevel> ErrorCorrection() const {
    return getReference<QrCode::Internal::ErrorCorrectionLevel>(EncodeHintType::ERROR_CORRECTION);
  }
  void setErrorCorrection(std::shared_ptr<const QrCode::Internal::ErrorCorrectionLevel> value) {
    setReference(EncodeHintType::ERROR_CORRECTION, std::move(value));
  }

  // CHARACTER_SET: empty when absent; writing empty removes the key.
  std::optional<std::string> CharacterSet() const {
    return getOptional<std::string>(EncodeHintType::CHARACTER_SET);
  }
  void setCharacterSet(const std::optional<std::string>& value) {
    setOptional(EncodeHintType::CHARACTER_SET, value);
  }

  bool DisableECI() const { return Hints().getOr<bool>(EncodeHintType::DISABLE_ECI, false); }
  void setDisableECI(bool value) { Hints().set(EncodeHintType::DISABLE_ECI, value); }
};

}  // namespace Kodrin
