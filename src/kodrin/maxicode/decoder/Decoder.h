// Decoder: error correction of the primary and secondary messages of a MaxiCode grid and the
// hand-over of the data codewords to the bit-stream parser.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kodrin/common/DecoderResult.h"
#include "kodrin/common/reedsolomon/ReedSolomonDecoder.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/reader/Reader.h"

namespace Kodrin::MaxiCode::Internal {

class Decoder {
 public:
  // Which codewords one Reed-Solomon block takes: all, or every other one from 0 or from 1.
  static constexpr int ALL = 0;
  static constexpr int EVEN = 1;
  static constexpr int ODD = 2;

  Decoder();

  // The content of a 30 x 33 grid, or nullptr when a message cannot be corrected or the mode is
  // not 2 to 5. The hints are not consulted. ArgumentException for a grid of another size.
  std::shared_ptr<Common::DecoderResult> decode(const BitMatrix& bits) const { return decode(bits, nullptr); }
  std::shared_ptr<Common::DecoderResult> decode(const BitMatrix& bits, const DecodeHints* hints) const;

 private:
  bool correctErrors(std::span<std::uint8_t> codewordBytes, int start, int dataCodewords, int ecCodewords,
                     int mode) const;

  Common::ReedSolomon::ReedSolomonDecoder rsDecoder_;
};

}  // namespace Kodrin::MaxiCode::Internal
