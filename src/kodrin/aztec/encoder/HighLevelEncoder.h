// The Aztec high-level encoder: the shortest sequence of character modes, latches, shifts and
// binary-shift runs for a byte string, found by a search over encoder states that keeps, after
// each input character, only the states no other state beats in every mode.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kodrin/core/BitArray.h"

namespace Kodrin::Aztec::Internal {

class State;

class HighLevelEncoder {
 public:
  static constexpr int MODE_UPPER = 0;
  static constexpr int MODE_LOWER = 1;
  static constexpr int MODE_DIGIT = 2;
  static constexpr int MODE_MIXED = 3;
  static constexpr int MODE_PUNCT = 4;
  static constexpr std::array<std::string_view, 5> MODE_NAMES = {"UPPER", "LOWER", "DIGIT", "MIXED", "PUNCT"};

  // LATCH_TABLE[from][to]: the bit count in the upper 16 bits, the codes in the lower 16.
  static const std::array<std::array<int, 5>, 5>& LATCH_TABLE();
  // SHIFT_TABLE[from][to]: the shift code, -1 where there is none.
  static const std::array<std::array<int, 6>, 6>& SHIFT_TABLE();
  // CHAR_MAP[mode][byte]: the byte's code in that mode, 0 where it has none.
  static const std::array<std::array<int, 256>, 5>& CHAR_MAP();

  // The encoder keeps a view of `text`, which must outlive it.
  explicit HighLevelEncoder(std::span<const std::uint8_t> text) noexcept : text_(text) {}

  BitArray encode() const;

 private:
  std::vector<State> updateStateListForChar(const std::vector<State>& states, int index) const;
  void updateStateForChar(const State& state, int index, std::vector<State>& result) const;
  static std::vector<State> updateStateListForPair(const std::vector<State>& states, int index, int pairCode);
  static void updateStateForPair(const State& state, int index, int pairCode, std::vector<State>& result);
  static std::vector<State> simplifyStates(const std::vector<State>& states);

  std::span<const std::uint8_t> text_;
};

}  // namespace Kodrin::Aztec::Internal
