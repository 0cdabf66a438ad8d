// Encoder states of the Aztec high-level encoder.
#include "kodrin/aztec/encoder/State.h"

#include <vector>

#include "kodrin/aztec/encoder/HighLevelEncoder.h"

namespace Kodrin::Aztec::Internal {

namespace {

using HLE = HighLevelEncoder;

// The longest binary-shift run one header can announce: 31 + the 11-bit length.
constexpr int MAX_BINARY_RUN = 2047 + 31;

}  // namespace

State State::INITIAL_STATE() {
  return State(Token::EMPTY(), HLE::MODE_UPPER, 0, 0);
}

State State::latchAndAppend(int mode, int value) const {
  int bitCount = bitCount_;
  TokenPtr token = token_;
  if (mode != mode_) {
    const int latch = HLE::LATCH_TABLE()[static_cast<std::size_t>(mode_)][static_cast<std::size_t>(mode)];
    token = add(token, latch & 0xFFFF, latch >> 16);
    bitCount += latch >> 16;
  }
  const int latchModeBitCount = mode == HLE::MODE_DIGIT ? 4 : 5;
  token = add(token, value, latchModeBitCount);
  return State(std::move(token), mode, 0, bitCount + latchModeBitCount);
}

State State::shiftAndAppend(int mode, int value) const {
  const int thisModeBitCount = mode_ == HLE::MODE_DIGIT ? 4 : 5;
  // Shifts exist only into UPPER and PUNCT, whose codes are 5 bits.
  TokenPtr token =
      add(token_, HLE::SHIFT_TABLE()[static_cast<std::size_t>(mode_)][static_cast<std::size_t>(mode)],
          thisModeBitCount);
  token = add(token, value, 5);
  return State(std::move(token), mode_, 0, bitCount_ + thisModeBitCount + 5);
}

State State::addBinaryShiftChar(int index) const {
  TokenPtr token = token_;
  int mode = mode_;
  int bitCount = bitCount_;
  if (mode_ == HLE::MODE_PUNCT || mode_ == HLE::MODE_DIGIT) {
    // B/S exists only in UPPER, LOWER and MIXED.
    const int latch = HLE::LATCH_TABLE()[static_cast<std::size_t>(mode_)][HLE::MODE_UPPER];
    token = add(token, latch & 0xFFFF, latch >> 16);
    bitCount += latch >> 16;
    mode = HLE::MODE_UPPER;
  }
  // A new run costs B/S and a 5-bit length; so does its second header at byte 32; at byte 63 the
  // two headers become one long one (11 more bits, 10 less).
  const int deltaBitCount = (binaryShiftByteCount_ == 0 || binaryShiftByteCount_ == 31) ? 18
                            : (binaryShiftByteCount_ == 62)                             ? 9
                                                                                        : 8;
  State result(std::move(token), mode, binaryShiftByteCount_ + 1, bitCount + deltaBitCount);
  if (result.binaryShiftByteCount_ == MAX_BINARY_RUN) return result.endBinaryShift(index + 1);
  return result;
}

State State::endBinaryShift(int index) const {
  if (binaryShiftByteCount_ == 0) return *this;
  return State(addBinaryShift(token_, index - binaryShiftByteCount_, binaryShiftByteCount_), mode_, 0,
               bitCount_);
}

bool State::isBetterThanOrEqualTo(const State& other) const {
  int newModeBitCount =
      bitCount_ +
      (HLE::LATCH_TABLE()[static_cast<std::size_t>(mode_)][static_cast<std::size_t>(other.mode_)] >> 16);
  if (other.binaryShiftByteCount_ > 0 &&
      (binaryShiftByteCount_ == 0 || binaryShiftByteCount_ > other.binaryShiftByteCount_)) {
    newModeBitCount += 10;  // the cost of opening a run the other state already has open
  }
  return newModeBitCount <= other.bitCount_;
}

BitArray State::toBitArray(std::span<const std::uint8_t> text) const {
  const State closed = endBinaryShift(static_cast<int>(text.size()));
  std::vector<const Internal::Token*> symbols;
  for (const Internal::Token* token = closed.token_.get(); token != nullptr; token = token->Previous().get())
    symbols.push_back(token);
  BitArray bitArray;
  for (auto it = symbols.rbegin(); it != symbols.rend(); ++it) (*it)->appendTo(bitArray, text);
  return bitArray;
}

}  // namespace Kodrin::Aztec::Internal
