// Data Matrix decoding below the detector: arbitrary module grids through Decoder (every table
// size and the sizes around them: region stripping, placement, block interleave, Reed-Solomon,
// the 144 x 144 alternative) and arbitrary data codewords through the bit-stream parser. Neither
// may throw, crash or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/datamatrix/DataMatrixReader.h"
#include "kodrin/datamatrix/decoder/DecodedBitStreamParser.h"
#include "kodrin/datamatrix/decoder/Decoder.h"
#include "kodrin/datamatrix/decoder/Version.h"

using namespace Kodrin;
using namespace Kodrin::DataMatrix::Internal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t selector = data[0];
  std::span<const std::uint8_t> rest(data + 3, size - 3);

  if (selector & 0x80) {
    int width, height;
    if (selector & 0x40) {
      // Any size up to 150 x 150, valid or not.
      width = 1 + data[1] % 150;
      height = 1 + data[2] % 150;
    } else {
      const Version& v = Version::Versions()[data[1] % 30];
      width = v.getSymbolSizeColumns();
      height = v.getSymbolSizeRows();
    }
    BitMatrix bits(width, height);
    std::size_t bit = 0;
    const std::size_t totalBits = rest.size() * 8;
    for (int y = 0; y < height && totalBits != 0; ++y)
      for (int x = 0; x < width; ++x, ++bit)
        if ((rest[(bit / 8) % rest.size()] >> (bit % 8)) & 1) bits.set(x, y);
    Decoder decoder;
    decoder.decode(bits);
    // The same grid as a pure image.
    DataMatrix::DataMatrixReader::extractPureBits(bits);
  } else {
    DecodedBitStreamParser::decode(rest);
  }
  return 0;
}
