// Checked arithmetic for sizes that input drives, and saturating float-to-int conversion.
//
// Every buffer size computed from caller input (width x height, x bytes per pixel, words x rows)
// goes through checkedSize: it computes in 64 bits and refuses anything above MAX_ELEMENTS, so a
// hostile width or height becomes a clear invalid-argument error instead of an overflow.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "kodrin/core/Errors.h"

namespace Kodrin {

// The documented cap on any element count derived from input: 2^28 bits, pixels or bytes.
inline constexpr std::int64_t MAX_ELEMENTS = std::int64_t{1} << 28;

// a * b (* c), each factor non-negative, the product at most MAX_ELEMENTS; else ArgumentException.
inline std::size_t checkedSize(std::int64_t a, std::int64_t b, std::int64_t c = 1,
                               const char* what = "size") {
  if (a < 0 || b < 0 || c < 0) throw ArgumentException(std::string(what) + " must not be negative");
  // Each factor is below 2^31 in practice; guard the products anyway without overflowing.
  if (a > MAX_ELEMENTS || b > MAX_ELEMENTS || c > MAX_ELEMENTS)
    throw ArgumentException(std::string(what) + " exceeds the supported maximum of 268435456 elements");
  std::int64_t ab = a * b;  // < 2^56
  if (ab > MAX_ELEMENTS || (c != 0 && ab > MAX_ELEMENTS / c))
    throw ArgumentException(std::string(what) + " exceeds the supported maximum of 268435456 elements");
  return static_cast<std::size_t>(ab * c);
}

// float -> int32 that never invokes undefined behaviour: NaN maps to INT32_MIN and values beyond
// the range saturate, so the bounds check that follows any such conversion rejects them.
inline std::int32_t saturatingToInt(double v) noexcept {
  if (std::isnan(v)) return std::numeric_limits<std::int32_t>::min();
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);  // truncation toward zero, as a cast does
}

// d + 0.5 truncated toward zero: the geometry's rounding of (non-negative) coordinates.
inline std::int32_t saturatingRound(float v) noexcept {
  return saturatingToInt(static_cast<double>(v + 0.5f));
}

}  // namespace Kodrin
