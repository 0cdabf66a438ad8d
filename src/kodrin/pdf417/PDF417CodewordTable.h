// The PDF417 codeword patterns of the three clusters, shared by the reader and the writer.
#pragma once

#include <array>
#include <cstdint>

namespace Kodrin::PDF417::Internal {

// CODEWORD_PATTERNS[cluster / 3][value]: the 17 modules of `value` in cluster 0, 3 or 6, first
// module in bit 16, 1 = bar (ISO/IEC 15438, Annex B).
extern const std::array<std::array<std::uint32_t, 929>, 3> CODEWORD_PATTERNS;

}  // namespace Kodrin::PDF417::Internal
