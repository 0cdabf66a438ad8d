// MaxiCode decoding below the detector: arbitrary 30 x 33 module grids through Decoder (codeword
// read-out, Reed-Solomon on the primary and secondary messages), and arbitrary data codewords
// through the bit-stream parser for every mode. Neither may throw, crash or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/maxicode/decoder/DecodedBitStreamParser.h"
#include "kodrin/maxicode/decoder/Decoder.h"

using namespace Kodrin;
using namespace Kodrin::MaxiCode::Internal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t selector = data[0];
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (selector & 0x80) {
    // Codewords straight to the parser: six-bit values (and, when asked, any byte), any mode.
    std::vector<std::uint8_t> bytes(rest.begin(), rest.end());
    if (!(selector & 0x40))
      for (auto& b : bytes) b &= 0x3F;
    auto result = DecodedBitStreamParser::decode(bytes, selector & 0x07);
    if (result && !result->Text()) __builtin_trap();
    return 0;
  }
  // A grid: the input's bits row by row (missing bits are light).
  BitMatrix grid(30, 33);
  for (int i = 0; i < 30 * 33; ++i) {
    const std::size_t byte = static_cast<std::size_t>(i / 8);
    if (byte < rest.size() && (rest[byte] >> (i % 8)) & 1) grid.set(i % 30, i / 30);
  }
  static const Decoder decoder;
  auto result = decoder.decode(grid);
  if (result && !result->Text()) __builtin_trap();
  return 0;
}
