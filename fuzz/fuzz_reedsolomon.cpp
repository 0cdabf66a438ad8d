// Feeds the Reed-Solomon decoder arbitrary received words, fields, check-word counts and erasure
// lists. Decoding must never crash or read out of bounds, and whenever it reports success the
// block must be a codeword of the field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kodrin/common/reedsolomon/GenericGF.h"
#include "kodrin/common/reedsolomon/ReedSolomonDecoder.h"
#include "kodrin/common/reedsolomon/ReedSolomonEncoder.h"

using namespace Kodrin::Common::ReedSolomon;

namespace {

const GenericGF& pickField(std::uint8_t selector) {
  static const GenericGF custom(0x25, 32, 5);  // a field no symbology uses, with base > 1
  switch (selector % 7) {
    case 0:
      return GenericGF::AZTEC_DATA_12();
    case 1:
      return GenericGF::AZTEC_DATA_10();
    case 2:
      return GenericGF::AZTEC_DATA_6();
    case 3:
      return GenericGF::AZTEC_PARAM();
    case 4:
      return GenericGF::QR_CODE_FIELD_256();
    case 5:
      return GenericGF::DATA_MATRIX_FIELD_256();
    default:
      return custom;
  }
}

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  bool empty() const { return pos >= size; }
  int byte() { return pos < size ? data[pos++] : 0; }
  int word() { return byte() << 8 | byte(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const int selector = in.byte();
  const GenericGF& field = pickField(static_cast<std::uint8_t>(selector));
  // Mostly sensible counts, sometimes anything at all (negative, larger than the block).
  const int twoS = (selector & 0x80) ? static_cast<std::int16_t>(in.word()) : in.byte();
  const int erasureCount = in.byte() % 40;
  std::vector<int> erasures;
  for (int i = 0; i < erasureCount; i++)
    erasures.push_back(static_cast<std::int8_t>(in.byte()) * 3 + in.byte());
  const bool wide = field.Size() > 256;
  const bool raw = (selector & 0x40) != 0;  // raw values may lie outside the field
  std::vector<int> received;
  while (!in.empty() && received.size() < 5000) {
    int v = wide ? in.word() : in.byte();
    received.push_back(raw ? v : v % field.Size());
  }

  ReedSolomonDecoder decoder(field);
  std::vector<int> before = received;
  auto corrected = decoder.correct(received, twoS, erasures);
  if (!corrected) {
    if (received != before) std::abort();  // a rejected block stays untouched
    return 0;
  }
  // Success must mean a codeword: re-encoding the data part reproduces the check words.
  const int n = static_cast<int>(received.size());
  if (twoS > 0 && twoS < n) {
    std::vector<int> copy = received;
    ReedSolomonEncoder encoder(field);
    encoder.encode(copy, twoS);
    if (copy != received) std::abort();
  }
  return 0;
}
