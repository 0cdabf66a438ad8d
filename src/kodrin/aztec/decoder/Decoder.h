// The Aztec decoder: from a sampled module grid to text. The data layers are read in their
// fixed order, corrected with Reed-Solomon over the field of the symbol's size, unstuffed, and
// the bit stream is interpreted through the five character tables, binary shifts and the
// FLG(n) escapes (FNC1 and ECI).
//
// Failure is an absent value: a grid of the wrong size, uncorrectable codewords, a stuffing
// violation or a stream that cannot be interpreted give nullptr / std::nullopt, never an
// exception.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kodrin/aztec/AztecDetectorResult.h"
#include "kodrin/common/DecoderResult.h"

namespace Kodrin::Aztec::Internal {

class Decoder {
 public:
  // The text of the symbol, or nullptr. The result carries no raw bytes, byte segments or
  // error-correction level; ErrorsCorrected counts the codewords Reed-Solomon changed.
  std::shared_ptr<Common::DecoderResult> decode(const AztecDetectorResult& detectorResult);

  // The text of a corrected, unstuffed bit sequence; std::nullopt when it cannot be interpreted
  // (a reserved FLG(7), an unknown ECI, a binary run cut short after some of its bytes).
  static std::optional<std::string> highLevelDecode(const std::vector<bool>& correctedBits);

  // The data bits of a matrixSize(compact, layers) square grid, outermost layer first;
  // std::nullopt when the grid has another size or the layer count is not one of the kind's.
  static std::optional<std::vector<bool>> extractBits(const BitMatrix& matrix, bool compact, int layers);

  // Corrected and unstuffed data bits; std::nullopt when the codewords cannot be corrected, more
  // data words are announced than the layers hold, or a data word is all zeros or all ones.
  // `errorsCorrected` receives the number of codewords changed.
  static std::optional<std::vector<bool>> correctBits(const std::vector<bool>& rawbits, int layers,
                                                      int nbDataBlocks, int* errorsCorrected = nullptr);

  // The integer of rawbits[startIndex .. startIndex + length - 1], most significant bit first.
  static int readCode(const std::vector<bool>& rawbits, int startIndex, int length);
};

}  // namespace Kodrin::Aztec::Internal
