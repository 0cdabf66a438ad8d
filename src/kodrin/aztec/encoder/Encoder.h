// The Aztec encoder: bytes to a symbol. The high-level encoder chooses the modes, the size is the
// smallest that holds the stuffed data with the requested share of check words (or the one the
// caller names), and the data layers, mode message, bull's-eye and reference grid are drawn.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "kodrin/aztec/encoder/AztecCode.h"
#include "kodrin/core/BitArray.h"

namespace Kodrin::Aztec::Internal {

class Encoder {
 public:
  static constexpr int DEFAULT_EC_PERCENT = 33;
  static constexpr int DEFAULT_AZTEC_LAYERS = 0;
  static constexpr int MAX_NB_BITS = 32;
  static constexpr int MAX_NB_BITS_COMPACT = 4;
  // The largest error-correction percentage: beyond it no data would fit beside the check words.
  static constexpr int MAX_EC_PERCENT = 95;
  // Codeword size by layer count (entry 0: the mode message's 4-bit words).
  static constexpr std::array<int, 33> WORD_SIZE = {4,  6,  6,  8,  8,  8,  8,  8,  8,  10, 10,
                                                    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,
                                                    10, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12};

  static AztecCode encode(std::span<const std::uint8_t> data) {
    return encode(data, DEFAULT_EC_PERCENT, DEFAULT_AZTEC_LAYERS);
  }
  // `userSpecifiedLayers`: 0 chooses the size, a positive value that many full-range layers, a
  // negative value that many compact layers. `eci` >= 0 announces the bytes' character set with
  // an ECI in front of the data.
  // ArgumentException: "Illegal value {n} for layers", "Data to large for user specified layer",
  // "Data too large for an Aztec code", or a percentage outside 0-95 (ERROR_CORRECTION).
  static AztecCode encode(std::span<const std::uint8_t> data, int minECCPercent, int userSpecifiedLayers,
                          int eci = -1);

  // The 28 (compact) or 40 bits of the mode message with their check words.
  static BitArray generateModeMessage(bool compact, int layers, int messageSizeInWords);
  // The bits in words of `wordSize` bits, none all zeros or all ones.
  static BitArray stuffBits(const BitArray& bits, int wordSize);
  static int TotalBitsInLayer(int layers, bool compact);
};

}  // namespace Kodrin::Aztec::Internal
