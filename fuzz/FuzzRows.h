// Rows for the linear-reader fuzz targets: the input bytes either as raw bits, or as run
// lengths (the low bits of each byte, times `stretch`) alternating white and black.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kodrin/core/BitArray.h"

namespace KodrinFuzz {

inline Kodrin::BitArray rowFrom(const std::uint8_t* data, std::size_t size, bool runs, int runMask,
                                int stretch = 1) {
  using Kodrin::BitArray;
  if (!runs) {
    BitArray row(static_cast<int>(size * 8));
    for (std::size_t i = 0; i < size * 8; ++i)
      if (data[i / 8] & (1 << (i % 8))) row.set(static_cast<int>(i));
    return row;
  }
  int length = 0;
  for (std::size_t i = 0; i < size; ++i) length += (1 + (data[i] & runMask)) * stretch;
  BitArray row(length);
  int x = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const int run = (1 + (data[i] & runMask)) * stretch;
    if (i % 2 == 1) row.setRange(x, x + run);
    x += run;
  }
  return row;
}

}  // namespace KodrinFuzz
