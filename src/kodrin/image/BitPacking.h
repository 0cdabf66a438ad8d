// Packing per-pixel decisions into the 32-bit words of a bit row. The binarizers first write one
// 0/1 byte per pixel in a plain loop the compiler vectorises, then pack eight bytes per multiply.
// Internal header of the binarizers.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace Kodrin::BitPacking {

// Eight 0/1 bytes to eight bits, byte i to bit i.
inline std::uint32_t packEight(const std::uint8_t* mask) noexcept {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t v;
    std::memcpy(&v, mask, sizeof v);
    // Each byte's bit lands in the top byte at its own position; no two products collide.
    return static_cast<std::uint32_t>((v * 0x0102040810204080ull) >> 56);
  } else {
    std::uint32_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint32_t>(mask[i]) << i;
    return bits;
  }
}

// ORs the 0/1 bytes mask[0 .. width-1] into a bit row whose bit 0 is pixel 0.
inline void orMask(const std::uint8_t* mask, int width, std::uint32_t* words) noexcept {
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    words[x >> 5] |= packEight(mask + x) | (packEight(mask + x + 8) << 8) | (packEight(mask + x + 16) << 16) |
                     (packEight(mask + x + 24) << 24);
  }
  for (; x < width; ++x) words[x >> 5] |= static_cast<std::uint32_t>(mask[x]) << (x & 31);
}

}  // namespace Kodrin::BitPacking
