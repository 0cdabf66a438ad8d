// Aztec decoding below the detector: arbitrary module grids with arbitrary mode-message values
// (kind, layers, data words, including grids of the wrong size) through Decoder, and arbitrary
// bit streams through the character-table interpretation. Neither may throw, crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kodrin/aztec/AztecLayout.h"
#include "kodrin/aztec/decoder/Decoder.h"

using namespace Kodrin;
using namespace Kodrin::Aztec::Internal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint8_t selector = data[0];
  const bool compact = selector & 1;
  const int layers = data[1] % 34;  // 0 and 33 are not sizes: refused
  const int dataBlocks = (data[2] | (data[3] << 8)) % 2100;
  const std::uint8_t* body = data + 4;
  const std::size_t bodySize = size - 4;

  if (selector & 0x80) {
    std::vector<bool> bits(bodySize * 8);
    for (std::size_t i = 0; i < bits.size(); i++) bits[i] = (body[i / 8] >> (7 - i % 8)) & 1;
    (void)Decoder::highLevelDecode(bits);
    return 0;
  }
  // The right size for the mode message, or (selector bit 1) any size up to 160.
  const int dimension =
      (selector & 2) ? 1 + data[1] % 160 : (validLayers(compact, layers) ? matrixSize(compact, layers) : 15);
  auto grid = std::make_shared<BitMatrix>(dimension);
  std::size_t bit = 0;
  for (int y = 0; y < dimension; y++)
    for (int x = 0; x < dimension; x++, bit++)
      if ((body[(bit / 8) % bodySize] >> (bit % 8)) & 1) grid->set(x, y);
  const AztecDetectorResult detected(grid, {}, compact, dataBlocks, layers);
  Decoder().decode(detected);
  return 0;
}
