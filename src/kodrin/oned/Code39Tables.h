// Code 39 alphabet and character patterns, shared by the Code 39 writer and reader.
#pragma once

#include <string_view>

namespace Kodrin::OneD::Code39Tables {

// The 43 data characters of Code 39 plus the start/stop character '*' (index 39).
inline constexpr std::string_view ALPHABET_STRING = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";

// Nine elements per character (bar, space, ..., bar), most significant bit first, a set bit for a
// wide element: the character table of ISO/IEC 16388, in the order of ALPHABET_STRING.
inline constexpr int CHARACTER_ENCODINGS[44] = {
    0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064,  // 0-9
    0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C,  // A-J
    0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016,  // K-T
    0x181, 0x0C1, 0x1C0, 0x091, 0x190, 0x0D0, 0x085, 0x184, 0x0C4, 0x094,  // U-Z, '-', '.', ' ', '*'
    0x0A8, 0x0A2, 0x08A, 0x02A,                                            // '$', '/', '+', '%'
};

inline constexpr int ASTERISK_ENCODING = CHARACTER_ENCODINGS[39];

}  // namespace Kodrin::OneD::Code39Tables
