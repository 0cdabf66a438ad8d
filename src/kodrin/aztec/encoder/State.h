// A state of the Aztec high-level encoder's search: the mode the encoder is in, the chain of
// tokens that got it there, an open binary-shift run and the bits spent so far. Immutable.
#pragma once

#include <cstdint>
#include <span>

#include "kodrin/aztec/encoder/Token.h"
#include "kodrin/core/BitArray.h"

namespace Kodrin::Aztec::Internal {

class State {
 public:
  State(TokenPtr token, int mode, int binaryBytes, int bitCount)
      : token_(std::move(token)), mode_(mode), binaryShiftByteCount_(binaryBytes), bitCount_(bitCount) {}

  // Nothing encoded yet, in UPPER.
  static State INITIAL_STATE();

  int Mode() const noexcept { return mode_; }
  const TokenPtr& Token() const noexcept { return token_; }
  int BinaryShiftByteCount() const noexcept { return binaryShiftByteCount_; }
  int BitCount() const noexcept { return bitCount_; }

  // Latch to `mode` (if not in it) and append `value` there.
  State latchAndAppend(int mode, int value) const;
  // Shift to `mode` for one character `value`, staying in this mode.
  State shiftAndAppend(int mode, int value) const;
  // Add text[index] to the open binary-shift run, opening one if needed (from UPPER, after a
  // latch out of PUNCT or DIGIT).
  State addBinaryShiftChar(int index) const;
  // Close an open binary-shift run, which ends before text[index].
  State endBinaryShift(int index) const;
  // True when this state, moved into other's mode, costs no more than other.
  bool isBetterThanOrEqualTo(const State& other) const;
  // The bits of the whole chain.
  BitArray toBitArray(std::span<const std::uint8_t> text) const;

 private:
  TokenPtr token_;
  int mode_;
  int binaryShiftByteCount_;
  int bitCount_;
};

}  // namespace Kodrin::Aztec::Internal
