// Reed-Solomon error (and erasure) correction over a GenericGF.
//
// Failure style: decoding never throws for data it cannot correct. `decode` returns false and
// `correct` returns std::nullopt; in both cases `received` is left exactly as it was. A `true`
// result always leaves a codeword in `received`: a solution of the key equation that would not
// produce one is rejected rather than applied. Arguments that cannot describe a block of this
// field (values outside the field, a check-word count below 0, above the block length or above
// Size() - 1, erasure positions outside the block) are reported the same way.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "kodrin/common/reedsolomon/GenericGF.h"

namespace Kodrin::Common::ReedSolomon {

class ReedSolomonDecoder {
 public:
  // The field must outlive the decoder (the predefined fields live for the whole process).
  explicit ReedSolomonDecoder(const GenericGF& field) noexcept : field_(&field) {}

  // Corrects `received` (data then `twoS` check words, highest degree first) in place. True when
  // it is now a codeword, including when it already was one; false when it cannot be corrected.
  bool decode(std::span<int> received, int twoS) const { return correct(received, twoS).has_value(); }

  // As decode, with known erasures: indices into `received` of codewords known to be unreliable
  // (duplicates are ignored). Corrects up to e erasures and v errors when e + 2v <= twoS.
  // Returns the number of codewords changed, or std::nullopt when the block is uncorrectable.
  std::optional<int> correct(std::span<int> received, int twoS, std::span<const int> erasures = {}) const;

  const GenericGF& Field() const noexcept { return *field_; }

 private:
  const GenericGF* field_;
};

}  // namespace Kodrin::Common::ReedSolomon
