// The Aztec high-level encoder's tables and state search.
#include "kodrin/aztec/encoder/HighLevelEncoder.h"

#include <algorithm>
#include <optional>

#include "kodrin/aztec/encoder/State.h"

namespace Kodrin::Aztec::Internal {

namespace {

// A latch of `bits` bits made of the given codes, first code in the high bits.
constexpr int latch(int bits, int codes) {
  return (bits << 16) + codes;
}

}  // namespace

// Latches between the modes (ISO/IEC 24778, Table 2: U/L 28, M/L 29, D/L 30 and P/L 30 in 5-bit
// tables, U/L 14 in DIGIT's 4 bits, U/L 31 in PUNCT). Rows and columns: U, L, D, M, P.
const std::array<std::array<int, 5>, 5>& HighLevelEncoder::LATCH_TABLE() {
  static constexpr std::array<std::array<int, 5>, 5> table = {{
      {0, latch(5, 28), latch(5, 30), latch(5, 29), latch(10, (29 << 5) + 30)},              // UPPER
      {latch(9, (30 << 4) + 14), 0, latch(5, 30), latch(5, 29), latch(10, (29 << 5) + 30)},  // LOWER
      {latch(4, 14), latch(9, (14 << 5) + 28), 0, latch(9, (14 << 5) + 29),
       latch(14, (14 << 10) + (29 << 5) + 30)},                                  // DIGIT
      {latch(5, 29), latch(5, 28), latch(10, (29 << 5) + 30), 0, latch(5, 30)},  // MIXED
      {latch(5, 31), latch(10, (31 << 5) + 28), latch(10, (31 << 5) + 30), latch(10, (31 << 5) + 29),
       0},  // PUNCT
  }};
  return table;
}

// Shifts (ISO/IEC 24778, Table 2): P/S from every table but PUNCT (code 0), U/S from LOWER (28)
// and DIGIT (15). The sixth row and column stand for BINARY, which has none.
const std::array<std::array<int, 6>, 6>& HighLevelEncoder::SHIFT_TABLE() {
  static const std::array<std::array<int, 6>, 6> table = [] {
    std::array<std::array<int, 6>, 6> t{};
    for (auto& row : t) row.fill(-1);
    t[MODE_UPPER][MODE_PUNCT] = 0;
    t[MODE_LOWER][MODE_PUNCT] = 0;
    t[MODE_LOWER][MODE_UPPER] = 28;
    t[MODE_MIXED][MODE_PUNCT] = 0;
    t[MODE_DIGIT][MODE_PUNCT] = 0;
    t[MODE_DIGIT][MODE_UPPER] = 15;
    return t;
  }();
  return table;
}

// The character codes of ISO/IEC 24778, Table 2, by byte value. PUNCT codes 2-5 (CR LF, ". ",
// ", ", ": ") are pairs, reached through updateStateListForPair.
const std::array<std::array<int, 256>, 5>& HighLevelEncoder::CHAR_MAP() {
  static const std::array<std::array<int, 256>, 5> map = [] {
    std::array<std::array<int, 256>, 5> m{};
    m[MODE_UPPER][' '] = 1;
    for (int c = 'A'; c <= 'Z'; c++) m[MODE_UPPER][static_cast<std::size_t>(c)] = c - 'A' + 2;
    m[MODE_LOWER][' '] = 1;
    for (int c = 'a'; c <= 'z'; c++) m[MODE_LOWER][static_cast<std::size_t>(c)] = c - 'a' + 2;
    m[MODE_DIGIT][' '] = 1;
    for (int c = '0'; c <= '9'; c++) m[MODE_DIGIT][static_cast<std::size_t>(c)] = c - '0' + 2;
    m[MODE_DIGIT][','] = 12;
    m[MODE_DIGIT]['.'] = 13;
    static constexpr int mixedTable[] = {'\0', ' ',  '\1',  '\2', '\3', '\4',  '\5',  '\6',  '\7',  '\b',
                                         '\t', '\n', '\13', '\f', '\r', '\33', '\34', '\35', '\36', '\37',
                                         '@',  '\\', '^',   '_',  '`',  '|',   '~',   '\177'};
    static_assert(std::size(mixedTable) == 28);
    for (int i = 1; i < 28; i++) m[MODE_MIXED][static_cast<std::size_t>(mixedTable[i])] = i;
    static constexpr int punctTable[] = {'\0', '\r', '\0', '\0', '\0', '\0', '!', '"', '#', '$', '%',
                                         '&',  '\'', '(',  ')',  '*',  '+',  ',', '-', '.', '/', ':',
                                         ';',  '<',  '=',  '>',  '?',  '[',  ']', '{', '}'};
    static_assert(std::size(punctTable) == 31);
    for (int i = 0; i < 31; i++)
      if (punctTable[i] > 0) m[MODE_PUNCT][static_cast<std::size_t>(punctTable[i])] = i;
    return m;
  }();
  return map;
}

BitArray HighLevelEncoder::encode() const {
  std::vector<State> states = {State::INITIAL_STATE()};
  const int length = static_cast<int>(text_.size());
  for (int index = 0; index < length; index++) {
    const std::uint8_t c = text_[static_cast<std::size_t>(index)];
    const int nextChar = index + 1 < length ? text_[static_cast<std::size_t>(index + 1)] : 0;
    int pairCode = 0;
    if (c == '\r' && nextChar == '\n')
      pairCode = 2;
    else if (c == '.' && nextChar == ' ')
      pairCode = 3;
    else if (c == ',' && nextChar == ' ')
      pairCode = 4;
    else if (c == ':' && nextChar == ' ')
      pairCode = 5;
    if (pairCode > 0) {
      // The pair as one PUNCT code, or its two characters separately.
      states = updateStateListForPair(states, index, pairCode);
      index++;
    } else {
      states = updateStateListForChar(states, index);
    }
  }
  const auto best = std::min_element(states.begin(), states.end(), [](const State& a, const State& b) {
    return a.BitCount() < b.BitCount();
  });
  return best->toBitArray(text_);
}

std::vector<State> HighLevelEncoder::updateStateListForChar(const std::vector<State>& states,
                                                            int index) const {
  std::vector<State> result;
  for (const State& state : states) updateStateForChar(state, index, result);
  return simplifyStates(result);
}

void HighLevelEncoder::updateStateForChar(const State& state, int index, std::vector<State>& result) const {
  const std::size_t ch = text_[static_cast<std::size_t>(index)];
  const bool charInCurrentTable = CHAR_MAP()[static_cast<std::size_t>(state.Mode())][ch] > 0;
  std::optional<State> stateNoBinary;
  for (int mode = 0; mode <= MODE_PUNCT; mode++) {
    const int charInMode = CHAR_MAP()[static_cast<std::size_t>(mode)][ch];
    if (charInMode <= 0) continue;
    if (!stateNoBinary) stateNoBinary = state.endBinaryShift(index);
    // Latch only when the character is not in the current mode, but always try the current mode
    // itself and DIGIT, which can be cheaper later.
    if (!charInCurrentTable || mode == state.Mode() || mode == MODE_DIGIT)
      result.push_back(stateNoBinary->latchAndAppend(mode, charInMode));
    if (!charInCurrentTable &&
        SHIFT_TABLE()[static_cast<std::size_t>(state.Mode())][static_cast<std::size_t>(mode)] >= 0)
      result.push_back(stateNoBinary->shiftAndAppend(mode, charInMode));
  }
  if (state.BinaryShiftByteCount() > 0 || CHAR_MAP()[static_cast<std::size_t>(state.Mode())][ch] == 0)
    result.push_back(state.addBinaryShiftChar(index));
}

std::vector<State> HighLevelEncoder::updateStateListForPair(const std::vector<State>& states, int index,
                                                            int pairCode) {
  std::vector<State> result;
  for (const State& state : states) updateStateForPair(state, index, pairCode, result);
  return simplifyStates(result);
}

void HighLevelEncoder::updateStateForPair(const State& state, int index, int pairCode,
                                          std::vector<State>& result) {
  const State stateNoBinary = state.endBinaryShift(index);
  result.push_back(stateNoBinary.latchAndAppend(MODE_PUNCT, pairCode));
  if (state.Mode() != MODE_PUNCT) result.push_back(stateNoBinary.shiftAndAppend(MODE_PUNCT, pairCode));
  if (pairCode == 3 || pairCode == 4) {
    // ". " and ", " in DIGIT: the period (13) or comma (12), then the space (1).
    result.push_back(stateNoBinary.latchAndAppend(MODE_DIGIT, 16 - pairCode).latchAndAppend(MODE_DIGIT, 1));
  }
  if (state.BinaryShiftByteCount() > 0)
    result.push_back(state.addBinaryShiftChar(index).addBinaryShiftChar(index + 1));
}

std::vector<State> HighLevelEncoder::simplifyStates(const std::vector<State>& states) {
  std::vector<State> result;
  for (const State& newState : states) {
    bool add = true;
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < result.size(); i++) {
      if (result[i].isBetterThanOrEqualTo(newState)) {
        add = false;
        break;
      }
      if (newState.isBetterThanOrEqualTo(result[i])) marked.push_back(i);
    }
    if (add) result.push_back(newState);
    for (auto it = marked.rbegin(); it != marked.rend(); ++it)
      result.erase(result.begin() + static_cast<std::ptrdiff_t>(*it));
  }
  return result;
}

}  // namespace Kodrin::Aztec::Internal
