// De-interleaving of the codewords: data codewords go round the blocks one at a time (the longer
// blocks of the second group take one extra), then the check codewords likewise.
#include "kodrin/qrcode/decoder/DataBlock.h"

#include "kodrin/core/Errors.h"

namespace Kodrin::QrCode::Internal {

std::vector<DataBlock> DataBlock::getDataBlocks(std::span<const std::uint8_t> rawCodewords,
                                                const Version& version, const ErrorCorrectionLevel& ecLevel) {
  if (static_cast<int>(rawCodewords.size()) != version.TotalCodewords()) throw ArgumentException();

  const Version::ECBlocks& ecBlocks = version.getECBlocksForLevel(ecLevel);
  const int ecCodewordsPerBlock = ecBlocks.ECCodewordsPerBlock();

  std::vector<DataBlock> result;
  result.reserve(static_cast<std::size_t>(ecBlocks.NumBlocks()));
  for (const auto& ecBlock : ecBlocks.getECBlocks()) {
    for (int i = 0; i < ecBlock.Count(); i++) {
      const int numDataCodewords = ecBlock.DataCodewords();
      result.push_back(DataBlock(numDataCodewords, std::vector<std::uint8_t>(static_cast<std::size_t>(
                                                       ecCodewordsPerBlock + numDataCodewords))));
    }
  }
  const std::size_t numResultBlocks = result.size();

  // Blocks of the second group (if any) hold one data codeword more than those of the first.
  const std::size_t shorterBlocksTotalCodewords = result[0].codewords_.size();
  std::size_t longerBlocksStartAt = numResultBlocks;
  for (std::size_t k = 1; k < numResultBlocks; ++k) {
    if (result[k].codewords_.size() != shorterBlocksTotalCodewords) {
      longerBlocksStartAt = k;
      break;
    }
  }
  const std::size_t shorterBlocksNumDataCodewords =
      shorterBlocksTotalCodewords - static_cast<std::size_t>(ecCodewordsPerBlock);

  // Data codewords every block has, round robin; then the extra one of each longer block; then
  // the check codewords, round robin again.
  std::size_t rawCodewordsOffset = 0;
  for (std::size_t i = 0; i < shorterBlocksNumDataCodewords; i++)
    for (std::size_t j = 0; j < numResultBlocks; j++)
      result[j].codewords_[i] = rawCodewords[rawCodewordsOffset++];
  for (std::size_t j = longerBlocksStartAt; j < numResultBlocks; j++)
    result[j].codewords_[shorterBlocksNumDataCodewords] = rawCodewords[rawCodewordsOffset++];
  const std::size_t max = result[0].codewords_.size();
  for (std::size_t i = shorterBlocksNumDataCodewords; i < max; i++) {
    for (std::size_t j = 0; j < numResultBlocks; j++) {
      const std::size_t iOffset = j < longerBlocksStartAt ? i : i + 1;
      result[j].codewords_[iOffset] = rawCodewords[rawCodewordsOffset++];
    }
  }
  return result;
}

}  // namespace Kodrin::QrCode::Internal
