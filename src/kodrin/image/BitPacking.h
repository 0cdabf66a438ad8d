// Packing grey comparisons into the 32-bit words of a bit row. Internal header of the binarizers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Kodrin::BitPacking {

// Bits 0 .. n-1 (n <= 32) of the result: grey[i] < limit.
inline std::uint32_t below(const std::uint8_t* grey, int n, int limit) noexcept {
  std::uint32_t bits = 0;
  for (int i = 0; i < n; ++i) bits |= static_cast<std::uint32_t>(grey[i] < limit) << i;
  return bits;
}

// words[] receives one bit per pixel of a row of `width` grey values: set where grey < limit.
// Every word of the row is written, so the row need not be cleared first.
inline void packRowBelow(const std::uint8_t* grey, int width, int limit, std::uint32_t* words) noexcept {
  int x = 0;
  for (; x + 32 <= width; x += 32) *words++ = below(grey + x, 32, limit);
  if (x < width) *words = below(grey + x, width - x, limit);
}

// ORs `bits` (at most 32 bits wide, bit 0 = pixel x) into a row at pixel position x.
inline void orBitsAt(std::uint32_t* words, int x, std::uint32_t bits) noexcept {
  const int shift = x & 31;
  std::uint32_t* word = words + (x >> 5);
  word[0] |= bits << shift;
  if (shift != 0 && (bits >> (32 - shift)) != 0) word[1] |= bits >> (32 - shift);
}

}  // namespace Kodrin::BitPacking
