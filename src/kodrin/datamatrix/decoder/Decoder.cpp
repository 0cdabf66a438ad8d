// Data Matrix grid decoding.
#include "kodrin/datamatrix/decoder/Decoder.h"

#include <vector>

#include "kodrin/datamatrix/decoder/BitMatrixParser.h"
#include "kodrin/datamatrix/decoder/DataBlock.h"
#include "kodrin/datamatrix/decoder/DecodedBitStreamParser.h"

namespace Kodrin::DataMatrix::Internal {

Decoder::Decoder() : rsDecoder(Common::ReedSolomon::GenericGF::DATA_MATRIX_FIELD_256()) {}

std::shared_ptr<Common::DecoderResult> Decoder::decode(const BitMatrix& bits) {
  BitMatrixParser parser(bits);
  const Version* version = parser.getVersion();
  if (version == nullptr) return nullptr;
  const auto codewords = parser.readCodewords();
  if (!codewords) return nullptr;
  if (auto result = decode(*codewords, *version, false)) return result;
  // Some encoders write the 144 x 144 symbol's check codewords block by block in their own order
  // (check word m in block m mod 10); such symbols fail above, so try that layout too.
  if (version->getVersionNumber() == 24) return decode(*codewords, *version, true);
  return nullptr;
}

std::shared_ptr<Common::DecoderResult> Decoder::decode(const std::vector<std::uint8_t>& codewords,
                                                       const Version& version, bool checkWordsByOwnIndex) {
  auto dataBlocks = DataBlock::getDataBlocks(codewords, version, checkWordsByOwnIndex);

  std::size_t totalBytes = 0;
  for (const auto& db : dataBlocks) totalBytes += static_cast<std::size_t>(db.NumDataCodewords());
  std::vector<std::uint8_t> resultBytes(totalBytes);

  // Correct each block; the data of the blocks is interleaved codeword by codeword.
  const std::size_t dataBlocksCount = dataBlocks.size();
  std::vector<int> codewordsInts;
  int errorsCorrected = 0;
  for (std::size_t j = 0; j < dataBlocksCount; j++) {
    auto& codewordBytes = dataBlocks[j].Codewords();
    const int numDataCodewords = dataBlocks[j].NumDataCodewords();
    codewordsInts.assign(codewordBytes.begin(), codewordBytes.end());
    const int numECCodewords = static_cast<int>(codewordBytes.size()) - numDataCodewords;
    const auto corrected = rsDecoder.correct(codewordsInts, numECCodewords);
    if (!corrected) return nullptr;
    errorsCorrected += *corrected;
    for (int i = 0; i < numDataCodewords; i++)
      resultBytes[static_cast<std::size_t>(i) * dataBlocksCount + j] =
          static_cast<std::uint8_t>(codewordsInts[static_cast<std::size_t>(i)]);
  }

  auto result = DecodedBitStreamParser::decode(resultBytes);
  if (result) result->setErrorsCorrected(errorsCorrected);
  return result;
}

}  // namespace Kodrin::DataMatrix::Internal
