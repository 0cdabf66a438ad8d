// Codeword read-back of QR Code grids for the encoder tests.
#include "support/QrCodewordReader.h"

#include "kodrin/core/BitMatrix.h"
#include "kodrin/qrcode/decoder/DataMask.h"

namespace Kodrin::Testing {

using QrCode::Internal::Version;

namespace {

// The data and error-correction codeword counts of one Reed-Solomon block.
struct BlockShape {
  int data;
  int check;
};

std::vector<BlockShape> blockShapes(const Version& version,
                                    const QrCode::Internal::ErrorCorrectionLevel& level) {
  std::vector<BlockShape> shapes;
  const Version::ECBlocks& ecBlocks = version.getECBlocksForLevel(level);
  // There is one shape per block, in the order the version's groups are listed, with each group's
  // Count blocks in turn. Every block gets the same check count.
  for (const Version::ECB& group : ecBlocks.getECBlocks())
    for (int i = 0; i < group.Count(); i++)
      shapes.push_back({group.DataCodewords(), ecBlocks.ECCodewordsPerBlock()});
  return shapes;
}

}  // namespace

std::vector<std::uint8_t> readPlacedCodewords(const std::function<bool(int, int)>& dark,
                                              const Version& version, int mask) {
  const int size = version.DimensionForVersion();
  const BitMatrix function = version.buildFunctionPattern();
  const QrCode::Internal::DataMask& dataMask = QrCode::Internal::DataMask::forReference(mask);
  std::vector<std::uint8_t> codewords;
  int current = 0;
  int bits = 0;
  bool upward = true;
  // Column pairs from the right edge; the timing column 6 is not part of any pair.
  for (int right = size - 1; right > 0; right -= 2) {
    if (right == 6) right = 5;
    for (int step = 0; step < size; step++) {
      const int y = upward ? size - 1 - step : step;
      for (int x : {right, right - 1}) {
        // Function modules carry no codeword bits and are skipped.
        if (function.get(x, y)) continue;
        // The mask is undone by comparing the module with the mask's value at that place. Note
        // that isMasked takes (y, x). Bits fill each codeword most significant bit first.
        current = (current << 1) | ((dark(x, y) != dataMask.isMasked(y, x)) ? 1 : 0);
        if (++bits == 8) {
          codewords.push_back(static_cast<std::uint8_t>(current));
          current = 0;
          bits = 0;
        }
      }
    }
    upward = !upward;
  }
  // Any final bits that do not complete a byte are dropped.
  return codewords;
}

std::vector<std::uint8_t> deinterleaveData(const std::vector<std::uint8_t>& placed, const Version& version,
                                           const QrCode::Internal::ErrorCorrectionLevel& level) {
  const std::vector<BlockShape> shapes = blockShapes(version, level);
  std::vector<std::vector<std::uint8_t>> blocks(shapes.size());
  std::size_t next = 0;
  int longest = 0;
  for (const BlockShape& s : shapes) longest = std::max(longest, s.data);
  // Placed data codewords go round the blocks: codeword i of each block in turn. Once a shorter
  // block is used up it is passed over. For two blocks of 15 and two of 16, positions 0 to 59
  // cycle through all four blocks, and 60 and 61 belong to the last two.
  for (int i = 0; i < longest; i++)
    for (std::size_t b = 0; b < shapes.size(); b++)
      if (i < shapes[b].data) blocks[b].push_back(placed.at(next++));
  std::vector<std::uint8_t> data;
  // The blocks are joined in block order, and at() throws if placed is too short.
  for (const auto& block : blocks) data.insert(data.end(), block.begin(), block.end());
  return data;
}

std::vector<std::uint8_t> deinterleaveCheck(const std::vector<std::uint8_t>& placed, const Version& version,
                                            const QrCode::Internal::ErrorCorrectionLevel& level, int block) {
  const std::vector<BlockShape> shapes = blockShapes(version, level);
  std::size_t offset = 0;
  // Check codewords start after every data codeword.
  for (const BlockShape& s : shapes) offset += static_cast<std::size_t>(s.data);
  std::vector<std::uint8_t> check;
  // All blocks have the same check count, so check codeword i of block b sits at offset + i *
  // blocks + b. With 4 blocks and an offset of 62, block 1's first two check codewords are at 63
  // and 67.
  for (int i = 0; i < shapes[static_cast<std::size_t>(block)].check; i++)
    check.push_back(
        placed.at(offset + static_cast<std::size_t>(i) * shapes.size() + static_cast<std::size_t>(block)));
  return check;
}

}  // namespace Kodrin::Testing
