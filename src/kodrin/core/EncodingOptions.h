// EncodingOptions: the common encoding options, the kind BarcodeWriter and the renderer take.
#pragma once

#include "kodrin/core/EncodingOptionsBase.h"

namespace Kodrin {

class EncodingOptions final : public EncodingOptionsBase {
 public:
  EncodingOptions() = default;
};

}  // namespace Kodrin
