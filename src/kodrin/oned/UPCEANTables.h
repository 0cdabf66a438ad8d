// EAN/UPC guard and digit patterns and the standard check-digit test, shared by the EAN/UPC
// writers and readers.
#pragma once

#include <string_view>

namespace Kodrin::OneD::UPCEANTables {

// Guards, in modules: the outer guard (bar first) and the centre guard (space first).
inline constexpr int START_END_PATTERN[3] = {1, 1, 1};
inline constexpr int MIDDLE_PATTERN[5] = {1, 1, 1, 1, 1};
// The UPC-E end guard (space first) and the add-on start guard (bar first).
inline constexpr int MIDDLE_END_PATTERN[6] = {1, 1, 1, 1, 1, 1};
inline constexpr int EXTENSION_START_PATTERN[3] = {1, 1, 2};

// The L (odd parity) digit patterns of ISO/IEC 15420, four runs each starting with a space.
inline constexpr int L_PATTERNS[10][4] = {
    {3, 2, 1, 1},  // 0
    {2, 2, 2, 1},  // 1
    {2, 1, 2, 2},  // 2
    {1, 4, 1, 1},  // 3
    {1, 1, 3, 2},  // 4
    {1, 2, 3, 1},  // 5
    {1, 1, 1, 4},  // 6
    {1, 3, 1, 2},  // 7
    {1, 2, 1, 3},  // 8
    {3, 1, 1, 2},  // 9
};

// Entries 0..9 are the L patterns, entry 10 + d the G (even parity) pattern of d: L reversed.
inline constexpr int L_AND_G_PATTERNS[20][4] = {
    {3, 2, 1, 1}, {2, 2, 2, 1}, {2, 1, 2, 2}, {1, 4, 1, 1}, {1, 1, 3, 2},  // L 0-4
    {1, 2, 3, 1}, {1, 1, 1, 4}, {1, 3, 1, 2}, {1, 2, 1, 3}, {3, 1, 1, 2},  // L 5-9
    {1, 1, 2, 3}, {1, 2, 2, 2}, {2, 2, 1, 2}, {1, 1, 4, 1}, {2, 3, 1, 1},  // G 0-4
    {1, 3, 2, 1}, {4, 1, 1, 1}, {2, 1, 3, 1}, {3, 1, 2, 1}, {2, 1, 1, 3},  // G 5-9
};

// EAN-13: the parity of the six left-hand digits (bit 5 = the first of them, set = G) that encodes the
// implied first digit 0..9 (ISO/IEC 15420, the table of number set selection).
inline constexpr int FIRST_DIGIT_ENCODINGS[10] = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};

// True when the last digit of `s` is the standard modulo-10 check digit of the digits before it:
// 3 x (digits at length-2, length-4, ...) + (digits at length-1, length-3, ...) is a multiple of
// 10. False for an empty text or any character outside '0'..'9'.
constexpr bool checkStandardUPCEANChecksum(std::string_view s) {
  const int length = static_cast<int>(s.size());
  if (length == 0) return false;
  int sum = 0;
  for (int i = length - 2; i >= 0; i -= 2) {
    const int digit = s[i] - '0';
    if (digit < 0 || digit > 9) return false;
    sum += digit;
  }
  sum *= 3;
  for (int i = length - 1; i >= 0; i -= 2) {
    const int digit = s[i] - '0';
    if (digit < 0 || digit > 9) return false;
    sum += digit;
  }
  return sum % 10 == 0;
}

}  // namespace Kodrin::OneD::UPCEANTables
