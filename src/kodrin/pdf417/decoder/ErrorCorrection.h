// ErrorCorrection: syndrome decoding of PDF417 codewords over the prime field of 929 elements.
#pragma once

#include <span>

#include "kodrin/pdf417/decoder/ModulusGF.h"

namespace Kodrin::PDF417::Internal {

class ErrorCorrection {
 public:
  ErrorCorrection() : field_(ModulusGF::PDF417_GF()) {}

  // Corrects `received` (data then error-correction codewords) in place. Returns false when the
  // errors cannot be corrected or a codeword lies outside 0..928; on success `errorsCorrected`
  // holds the number of codewords changed. Erasure positions are not used by the correction
  // itself (the caller limits their number).
  bool decode(std::span<int> received, int numECCodewords, std::span<const int> erasures,
              int& errorsCorrected) const;
  // As decode, but the codewords at the `erasures` positions are known to be unreliable: each
  // costs one error-correction codeword where an unknown error costs two, so up to
  // numECCodewords - spareSyndromes erasures (fewer by two per error found besides) are
  // corrected. False for a position outside `received`, too many erasures, or a word that the
  // spare codewords show cannot be corrected; `errorsCorrected` counts the errors found besides
  // the erasures.
  bool decodeWithErasures(std::span<int> received, int numECCodewords, std::span<const int> erasures,
                          int spareSyndromes, int& errorsCorrected) const;

 private:
  const ModulusGF& field_;
};

}  // namespace Kodrin::PDF417::Internal
