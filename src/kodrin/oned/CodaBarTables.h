// Codabar alphabet and character patterns, shared by the Codabar writer and reader.
#pragma once

#include <string_view>

namespace Kodrin::OneD::CodaBarTables {

inline constexpr std::string_view ALPHABET_STRING = "0123456789-$:/.+ABCD";

// Seven elements per character (bar, space, ..., bar), bit 6 first, a set bit for a wide element:
// the Codabar character table (ANSI/AIM BC3), in the order of ALPHABET_STRING.
inline constexpr int CHARACTER_ENCODINGS[20] = {
    0x003, 0x006, 0x009, 0x060, 0x012, 0x042, 0x021, 0x024, 0x030, 0x048,  // 0-9
    0x00C, 0x018, 0x045, 0x051, 0x054, 0x015, 0x01A, 0x029, 0x00B, 0x00E,  // -$:/.+ABCD
};

// The characters that may start and end a symbol.
inline constexpr char STARTEND_ENCODING[4] = {'A', 'B', 'C', 'D'};

}  // namespace Kodrin::OneD::CodaBarTables
