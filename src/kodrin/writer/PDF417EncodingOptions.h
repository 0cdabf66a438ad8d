// PDF417EncodingOptions: typed builder of the hints the PDF417 writer reads.
#pragma once

#include <memory>
#include <optional>

#include "kodrin/core/EncodingOptionsBase.h"

namespace Kodrin {

class PDF417EncodingOptions final : public CharacterSetOptionsBase {
 public:
  PDF417EncodingOptions() = default;

  // ERROR_CORRECTION: a stored level as it is; a stored integer n as the level with that number
  // (also outside L0..L8, which the PDF417 writer then rejects); anything else, or nothing, L2.
  PDF417ErrorCorrectionLevel ErrorCorrection() const;
  void setErrorCorrection(PDF417ErrorCorrectionLevel value) {
    Hints().set(EncodeHintType::ERROR_CORRECTION, value);
  }

  bool Compact() const { return Hints().getOr<bool>(EncodeHintType::PDF417_COMPACT, false); }
  void setCompact(bool value) { Hints().set(EncodeHintType::PDF417_COMPACT, value); }

  Kodrin::Compaction Compaction() const {
    return Hints().getOr<Kodrin::Compaction>(EncodeHintType::PDF417_COMPACTION, Kodrin::Compaction::AUTO);
  }
  void setCompaction(Kodrin::Compaction value) { Hints().set(EncodeHintType::PDF417_COMPACTION, value); }

  // PDF417_DIMENSIONS: null when absent; writing stores the value as given, null included.
  std::shared_ptr<const Kodrin::Dimensions> Dimensions() const {
    return getReference<Kodrin::Dimensions>(EncodeHintType::PDF417_DIMENSIONS);
  }
  void setDimensions(std::shared_ptr<const Kodrin::Dimensions> value) {
    Hints().set(EncodeHintType::PDF417_DIMENSIONS, std::move(value));
  }
};

}  // namespace Kodrin
