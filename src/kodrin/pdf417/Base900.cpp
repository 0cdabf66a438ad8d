// Base conversions over little-endian limbs of 10^9, enough for the 45-digit groups of numeric
// compaction without a general big-integer type.
#include "kodrin/pdf417/Base900.h"

#include <algorithm>
#include <cstdint>

namespace Kodrin::PDF417::Internal {

namespace {
constexpr std::uint64_t LIMB = 1000000000u;
}

// Each value multiplies the number by 900 and adds itself, limb by limb with carry, and limb × 900
// + carry stays far below 2^64. Example: values 1, 0 give limbs [1], then [900], then the text
// "900".
std::string base900ToDecimal(std::span<const int> values) {
  std::vector<std::uint32_t> limbs;  // least significant first
  for (int v : values) {
    std::uint64_t carry = static_cast<std::uint64_t>(v);
    for (auto& limb : limbs) {
      const std::uint64_t x = static_cast<std::uint64_t>(limb) * 900u + carry;
      limb = static_cast<std::uint32_t>(x % LIMB);
      carry = x / LIMB;
    }
    while (carry != 0) {
      limbs.push_back(static_cast<std::uint32_t>(carry % LIMB));
      carry /= LIMB;
    }
  }
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  // This covers an empty span and all-zero values alike.
  if (limbs.empty()) return "0";
  std::string text = std::to_string(limbs.back());
  // Every limb below the top one is padded to nine digits; the top limb is not.
  for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it) {
    const std::string part = std::to_string(*it);
    text.append(9 - part.size(), '0');
    text += part;
  }
  return text;
}

std::vector<int> decimalToBase900(std::string_view digits) {
  // Decimal limbs, most significant first, then repeated division by 900.
  std::vector<std::uint32_t> limbs;
  // The shorter head limb goes first, so every later limb holds a full nine digits: "1234567890"
  // becomes [1, 234567890].
  const std::size_t head = digits.size() % 9;
  std::size_t pos = 0;
  auto take = [&](std::size_t n) {
    std::uint32_t limb = 0;
    for (std::size_t i = 0; i < n; i++) limb = limb * 10u + static_cast<std::uint32_t>(digits[pos++] - '0');
    limbs.push_back(limb);
  };
  if (head != 0) take(head);
  while (pos < digits.size()) take(9);

  std::vector<int> result;
  auto isZero = [&] {
    return std::all_of(limbs.begin(), limbs.end(), [](std::uint32_t l) { return l == 0; });
  };
  // Each pass divides the whole number by 900 from the top limb down, and remainder × 10^9 + limb
  // stays below 900 × 10^9. Remainders come out least significant first, hence the reverse: "900"
  // yields 0, then 1, giving [1, 0].
  while (!isZero()) {
    std::uint64_t remainder = 0;
    for (auto& limb : limbs) {
      const std::uint64_t x = remainder * LIMB + limb;
      limb = static_cast<std::uint32_t>(x / 900u);
      remainder = x % 900u;
    }
    result.push_back(static_cast<int>(remainder));
  }
  std::reverse(result.begin(), result.end());
  return result;
}

}  // namespace Kodrin::PDF417::Internal
