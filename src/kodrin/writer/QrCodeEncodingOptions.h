// QrCodeEncodingOptions: typed builder of the hints the QR Code writer reads.
#pragma once

#include <memory>
#include <optional>

#include "kodrin/core/EncodingOptionsBase.h"

namespace Kodrin {

class QrCodeEncodingOptions final : public CharacterSetOptionsBase {
 public:
  QrCodeEncodingOptions() = default;

  // ERROR_CORRECTION: null when absent; writing null removes the key.
  std::shared_ptr<const QrCode::Internal::ErrorCorrectionLevel> ErrorCorrection() const {
    return getReference<QrCode::Internal::ErrorCorrectionLevel>(EncodeHintType::ERROR_CORRECTION);
  }
  void setErrorCorrection(std::shared_ptr<const QrCode::Internal::ErrorCorrectionLevel> value) {
    setReference(EncodeHintType::ERROR_CORRECTION, std::move(value));
  }
};

}  // namespace Kodrin
