// Code128EncodingOptions: typed builder of the hints the Code 128 writer reads.
#pragma once

#include "kodrin/core/EncodingOptionsBase.h"

namespace Kodrin {

class Code128EncodingOptions final : public EncodingOptionsBase {
 public:
  Code128EncodingOptions() = default;

  bool ForceCodesetB() const { return Hints().getOr<bool>(EncodeHintType::CODE128_FORCE_CODESET_B, false); }
  void setForceCodesetB(bool value) { Hints().set(EncodeHintType::CODE128_FORCE_CODESET_B, value); }
};

}  // namespace Kodrin
