// PDF417 decoding below the detector: arbitrary codeword arrays (values 0..999, so some lie
// outside the field) through error correction and the bit-stream parser, at every level and with
// erasures. Nothing may throw, crash or hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kodrin/pdf417/decoder/DecodedBitStreamParser.h"
#include "kodrin/pdf417/decoder/PDF417ScanningDecoder.h"

using namespace Kodrin::PDF417::Internal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int level = data[0] % 10;
  const std::size_t erasureCount = data[1] % 8;
  std::vector<int> codewords;
  for (std::size_t i = 2; i + 1 < size && codewords.size() < 1200; i += 2)
    codewords.push_back((data[i] << 8 | data[i + 1]) % 1000);
  std::vector<int> erasures;
  for (std::size_t i = 0; i < erasureCount && i < codewords.size(); i++)
    erasures.push_back(static_cast<int>((i * 7) % codewords.size()));

  if (!codewords.empty()) {
    // The parser alone, with a length descriptor that fits the array.
    std::vector<int> parsed = codewords;
    parsed[0] = 1 + parsed[0] % static_cast<int>(parsed.size());
    DecodedBitStreamParser::decode(parsed, "0");
  }
  PDF417ScanningDecoder::decodeCodewords(codewords, level, erasures);
  return 0;
}
