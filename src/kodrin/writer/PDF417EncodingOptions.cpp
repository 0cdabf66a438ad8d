// PDF417EncodingOptions: the one property whose reading is more than a lookup.
#include "kodrin/writer/PDF417EncodingOptions.h"

namespace Kodrin {

PDF417ErrorCorrectionLevel PDF417EncodingOptions::ErrorCorrection() const {
  const HintValue* value = Hints().find(EncodeHintType::ERROR_CORRECTION);
  if (value) {
    if (const auto* level = std::get_if<PDF417ErrorCorrectionLevel>(value)) return *level;
    // A plain number names the level by its value, as the enumeration's number parses.
    if (const int* number = std::get_if<int>(value)) return static_cast<PDF417ErrorCorrectionLevel>(*number);
  }
  return PDF417ErrorCorrectionLevel::L2;
}

}  // namespace Kodrin
