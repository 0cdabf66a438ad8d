// De-interleaving of the codeword stream into Reed-Solomon blocks.
#include "kodrin/datamatrix/decoder/DataBlock.h"

#include "kodrin/core/Errors.h"

namespace Kodrin::DataMatrix::Internal {

std::vector<DataBlock> DataBlock::getDataBlocks(std::span<const std::uint8_t> rawCodewords,
                                                const Version& version, bool checkWordsByOwnIndex) {
  const Version::ECBlocks& ecBlocks = version.getECBlocks();
  if (static_cast<int>(rawCodewords.size()) != version.getTotalCodewords()) throw ArgumentException();

  std::vector<DataBlock> result;
  result.reserve(static_cast<std::size_t>(ecBlocks.NumBlocks()));
  for (const Version::ECB& group : ecBlocks.groups)
    for (int i = 0; i < group.count; i++)
      result.emplace_back(
          group.dataCodewords,
          std::vector<std::uint8_t>(static_cast<std::size_t>(ecBlocks.ecCodewords + group.dataCodewords)));

  // All blocks have the same number of data codewords except in the 144 x 144 symbol, whose first
  // eight blocks carry one more.
  const int longerBlocksNumDataCodewords = result[0].NumDataCodewords();
  const int shorterBlocksNumDataCodewords = longerBlocksNumDataCodewords - 1;
  const int numResultBlocks = static_cast<int>(result.size());
  const bool specialVersion = version.getVersionNumber() == 24;
  const int numLongerBlocks = specialVersion ? 8 : numResultBlocks;
  const bool shiftCheckWords = specialVersion && !checkWordsByOwnIndex;

  std::size_t rawCodewordsOffset = 0;
  auto at = [&](int block, int index) -> std::uint8_t& {
    return result[static_cast<std::size_t>(block)].codewords_[static_cast<std::size_t>(index)];
  };
  for (int i = 0; i < shorterBlocksNumDataCodewords; i++)
    for (int j = 0; j < numResultBlocks; j++) at(j, i) = rawCodewords[rawCodewordsOffset++];
  for (int j = 0; j < numLongerBlocks; j++)
    at(j, longerBlocksNumDataCodewords - 1) = rawCodewords[rawCodewordsOffset++];

  // Check codewords continue the cycle where the data left it: in the 144 x 144 symbol the data
  // ended after block 7, so the first check codeword goes to block 8.
  const int max = static_cast<int>(result[0].codewords_.size());
  for (int i = longerBlocksNumDataCodewords; i < max; i++) {
    for (int j = 0; j < numResultBlocks; j++) {
      const int jOffset = shiftCheckWords ? (j + 8) % numResultBlocks : j;
      const int iOffset = specialVersion && jOffset > 7 ? i - 1 : i;
      at(jOffset, iOffset) = rawCodewords[rawCodewordsOffset++];
    }
  }
  if (rawCodewordsOffset != rawCodewords.size()) throw ArgumentException();
  return result;
}

}  // namespace Kodrin::DataMatrix::Internal
