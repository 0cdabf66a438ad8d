// Reads the codewords back out of a QR Code module grid, as a check of the encoder's placement
// that shares none of its code: the decoder's map of function modules tells the data cells, the
// standard's two-column zigzag orders them, the mask condition is undone, and the blocks are
// de-interleaved with the version's block table.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kodrin/core/ErrorCorrectionLevel.h"
#include "kodrin/qrcode/decoder/Version.h"

namespace Kodrin::Testing {

// `dark(x, y)` of a symbol of `version` masked with `mask`: every codeword in placement order
// (data and check codewords interleaved, remainder bits dropped).
std::vector<std::uint8_t> readPlacedCodewords(const std::function<bool(int, int)>& dark,
                                              const QrCode::Internal::Version& version, int mask);

// The data codewords of the interleaved stream, block after block (the order they were written in).
std::vector<std::uint8_t> deinterleaveData(const std::vector<std::uint8_t>& placed,
                                           const QrCode::Internal::Version& version,
                                           const QrCode::Internal::ErrorCorrectionLevel& level);

// The check codewords of block `block` from the interleaved stream.
std::vector<std::uint8_t> deinterleaveCheck(const std::vector<std::uint8_t>& placed,
                                            const QrCode::Internal::Version& version,
                                            const QrCode::Internal::ErrorCorrectionLevel& level, int block);

}  // namespace Kodrin::Testing
