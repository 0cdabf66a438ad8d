// MaxiCode error correction (ISO/IEC 16023): the primary message is one block of 10 data and 10
// check codewords; the secondary message is two interleaved blocks (even and odd positions), of
// 84 + 40 codewords in the standard modes and 68 + 56 in mode 5.
#include "kodrin/maxicode/decoder/Decoder.h"

#include <vector>

#include "kodrin/common/reedsolomon/GenericGF.h"
#include "kodrin/maxicode/decoder/BitMatrixParser.h"
#include "kodrin/maxicode/decoder/DecodedBitStreamParser.h"

namespace Kodrin::MaxiCode::Internal {

Decoder::Decoder() : rsDecoder_(Common::ReedSolomon::GenericGF::MAXICODE_FIELD_64()) {}

std::shared_ptr<Common::DecoderResult> Decoder::decode(const BitMatrix& bits, const DecodeHints*) const {
  std::vector<std::uint8_t> codewords = BitMatrixParser(bits).readCodewords();

  // The primary message (codewords 0 to 19) is corrected first because the mode lives in its first
  // codeword, and nothing after it can be read until that codeword is reliable.
  if (!correctErrors(codewords, 0, 10, 10, ALL)) return nullptr;
  // The mode is the low four bits of the corrected first codeword; only modes 2 to 5 get past the
  // switch below.
  const int mode = codewords[0] & 0x0F;
  std::size_t datawordCount;
  switch (mode) {
    case 2:
    case 3:
    case 4:
      // The secondary message starts at codeword 20 and is split into two interleaved blocks. For
      // modes 2 to 4, EVEN takes positions 0, 2, …, 122 of the 124, which is 62 codewords, with 40
      // / 2 = 20 of them check codewords.
      if (!correctErrors(codewords, 20, 84, 40, EVEN) || !correctErrors(codewords, 20, 84, 40, ODD))
        return nullptr;
      datawordCount = 94;
      break;
    case 5:
      if (!correctErrors(codewords, 20, 68, 56, EVEN) || !correctErrors(codewords, 20, 68, 56, ODD))
        return nullptr;
      datawordCount = 78;
      break;
    default:
      return nullptr;
  }

  // The check codewords of the primary message (10 to 19) are skipped. For modes 2 to 4 that
  // leaves 10 + 84 = 94 datawords.
  std::vector<std::uint8_t> datawords(datawordCount);
  std::copy_n(codewords.begin(), 10, datawords.begin());
  std::copy_n(codewords.begin() + 20, datawordCount - 10, datawords.begin() + 10);
  return DecodedBitStreamParser::decode(datawords, mode);
}

bool Decoder::correctErrors(std::span<std::uint8_t> codewordBytes, int start, int dataCodewords,
                            int ecCodewords, int mode) const {
  const int codewords = dataCodewords + ecCodewords;
  const int divisor = mode == ALL ? 1 : 2;
  // EVEN (1) selects i % 2 == 0 and ODD (2) selects i % 2 == 1, so the block's codeword i sits at
  // ints[i / 2].
  auto selected = [&](int i) { return mode == ALL || i % 2 == mode - 1; };

  std::vector<int> ints(static_cast<std::size_t>(codewords / divisor));
  for (int i = 0; i < codewords; ++i)
    if (selected(i))
      ints[static_cast<std::size_t>(i / divisor)] = codewordBytes[static_cast<std::size_t>(start + i)];
  // On failure the function returns before the copy-back, so codewordBytes is left as it was.
  if (!rsDecoder_.decode(ints, ecCodewords / divisor)) return false;
  // Only the data part is copied back.
  for (int i = 0; i < dataCodewords; ++i)
    if (selected(i))
      codewordBytes[static_cast<std::size_t>(start + i)] =
          static_cast<std::uint8_t>(ints[static_cast<std::size_t>(i / divisor)]);
  return true;
}

}  // namespace Kodrin::MaxiCode::Internal
