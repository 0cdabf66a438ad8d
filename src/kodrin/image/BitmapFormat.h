// The raw pixel layouts a caller can hand to the reader; the numeric values are public.
#pragma once

#include <cstdint>
#include <string>

namespace Kodrin {

enum class BitmapFormat : std::int32_t {
  Unknown = 0,
  Gray8 = 1,
  RGB24 = 2,
  RGB32 = 3,
  ARGB32 = 4,
  BGR24 = 5,
  BGR32 = 6,
  BGRA32 = 7,
  RGB565 = 8,
  RGBA32 = 9,
};

// The member name ("RGB24"), or the decimal value when the value has no name.
std::string toString(BitmapFormat format);

}  // namespace Kodrin
