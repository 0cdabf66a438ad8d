// The sliding window of runs with which the linear readers look for a start or guard pattern.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "kodrin/core/BitArray.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::OneD {

// Collects the runs of `row` from `from` (the first run white when whiteFirst, else dark) into a
// window of counters.size() runs, whole runs at a time. Each time the window is full,
// accept(patternStart, patternEnd) decides; a rejected window slides on by a bar and a space.
// [patternStart, patternEnd) of the first accepted window, or nullopt when the row ends first (a
// run that touches the row's end completes no window).
template <class Accept>
std::optional<std::array<int, 2>> findRunWindow(const BitArray& row, int from, bool whiteFirst,
                                                std::span<int> counters, Accept accept) {
  const std::size_t last = counters.size() - 1;
  if (counters.size() < 2) throw IndexOutOfRangeException();
  const int width = row.Size();
  int x = from;
  int patternStart = x;
  bool isWhite = whiteFirst;
  std::size_t position = 0;  // stays within 0 .. last: it grows only below `last`
  std::fill(counters.begin(), counters.end(), 0);
  while (x < width) {
    const int next = std::min(width, isWhite ? row.getNextSet(x) : row.getNextUnset(x));
    counters[position] = next - x;
    if (next >= width) return std::nullopt;
    x = next;
    if (position == last) {
      if (accept(patternStart, x)) return std::array<int, 2>{patternStart, x};
      patternStart += counters[0] + counters[1];
      std::copy(counters.begin() + 2, counters.end(), counters.begin());
      counters[last - 1] = 0;
      counters[last] = 0;
      --position;
    } else {
      ++position;
    }
    isWhite = !isWhite;
  }
  return std::nullopt;
}

}  // namespace Kodrin::OneD
