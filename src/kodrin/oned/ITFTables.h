// Interleaved 2 of 5 digit patterns and guards, shared by the ITF writer and reader.
#pragma once

namespace Kodrin::OneD::ITFTables {

inline constexpr int W = 3;  // wide element, in narrow modules
inline constexpr int N = 1;  // narrow element

// Five elements per digit, wide = 3 and narrow = 1: the digit table of ISO/IEC 16390.
inline constexpr int PATTERNS[10][5] = {
    {N, N, W, W, N},  // 0
    {W, N, N, N, W},  // 1
    {N, W, N, N, W},  // 2
    {W, W, N, N, N},  // 3
    {N, N, W, N, W},  // 4
    {W, N, W, N, N},  // 5
    {N, W, W, N, N},  // 6
    {N, N, N, W, W},  // 7
    {W, N, N, W, N},  // 8
    {N, W, N, W, N},  // 9
};

// Start guard (bar first) and the end guard, written bar first and read from the right.
inline constexpr int START_PATTERN[4] = {1, 1, 1, 1};
inline constexpr int END_PATTERN[3] = {3, 1, 1};
inline constexpr int END_PATTERN_REVERSED[3] = {1, 1, 3};

}  // namespace Kodrin::OneD::ITFTables
