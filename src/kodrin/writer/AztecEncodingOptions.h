// AztecEncodingOptions: typed builder of the hints the Aztec writer reads. AZTEC_LAYERS has no
// property; a caller who needs it puts it into Hints() directly.
#pragma once

#include <optional>

#include "kodrin/core/EncodingOptionsBase.h"

namespace Kodrin {

class AztecEncodingOptions final : public EncodingOptionsBase {
 public:
  AztecEncodingOptions() = default;

  // ERROR_CORRECTION as a percentage: empty when absent; writing empty removes the key.
  std::optional<int> ErrorCorrection() const { return getOptional<int>(EncodeHintType::ERROR_CORRECTION); }
  void setErrorCorrection(std::optional<int> value) { setOptional(EncodeHintType::ERROR_CORRECTION, value); }
};

}  // namespace Kodrin
