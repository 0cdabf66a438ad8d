// QR Code decoding below the detector: arbitrary module grids through Decoder (format, version,
// unmasking, codewords, Reed-Solomon, mirrored retry) and arbitrary data codewords through the
// bit-stream parser for every version and level. Neither may throw, crash or hang.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/ErrorCorrectionLevel.h"
#include "kodrin/core/HintMap.h"
#include "kodrin/qrcode/decoder/DecodedBitStreamParser.h"
#include "kodrin/qrcode/decoder/Decoder.h"
#include "kodrin/qrcode/decoder/Version.h"

using namespace Kodrin;
using namespace Kodrin::QrCode::Internal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t selector = data[0];
  std::span<const std::uint8_t> rest(data + 3, size - 3);

  DecodeHints hints;
  if (selector & 0x40)
    hints.set(DecodeHintType::CHARACTER_SET, std::string(selector & 0x20 ? "windows-1252" : "bogus"));
  const DecodeHints* hintMap = (selector & 0x40) ? &hints : nullptr;

  if (selector & 0x80) {
    // A square grid of 1 to 199 modules (valid sizes and the ones around them), bits from the input.
    const int dimension = 1 + data[1] % 199;
    BitMatrix bits(dimension);
    std::size_t bit = 0;
    const std::size_t totalBits = rest.size() * 8;
    for (int y = 0; y < dimension && totalBits != 0; ++y)
      for (int x = 0; x < dimension; ++x, ++bit)
        if ((rest[(bit / 8) % rest.size()] >> (bit % 8)) & 1) bits.set(x, y);
    Decoder decoder;
    decoder.decode(bits, hintMap);
  } else {
    const Version& version = Version::getVersionForNumber(1 + data[1] % 40);
    const auto& level = ErrorCorrectionLevel::forOrdinal(data[2] & 3);
    DecodedBitStreamParser::decode(rest, version, (data[2] & 4) ? nullptr : level.get(), hintMap);
  }
  return 0;
}
