// The Reed-Solomon blocks of a Data Matrix symbol, de-interleaved from the codeword stream.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kodrin/datamatrix/decoder/Version.h"

namespace Kodrin::DataMatrix::Internal {

class DataBlock {
 public:
  DataBlock(int numDataCodewords, std::vector<std::uint8_t> codewords)
      : numDataCodewords_(numDataCodewords), codewords_(std::move(codewords)) {}

  int NumDataCodewords() const noexcept { return numDataCodewords_; }
  // Data codewords, then the block's check codewords.
  std::vector<std::uint8_t>& Codewords() noexcept { return codewords_; }
  const std::vector<std::uint8_t>& Codewords() const noexcept { return codewords_; }

  // Codeword c of the symbol belongs to block c mod (number of blocks), data and check codewords
  // alike. ArgumentException when rawCodewords is not exactly the version's codeword count.
  // With `checkWordsByOwnIndex`, the 144 x 144 symbol's check codewords are taken as some
  // encoders lay them out instead: check codeword m to block m mod 10 (the data is the same).
  static std::vector<DataBlock> getDataBlocks(std::span<const std::uint8_t> rawCodewords,
                                              const Version& version, bool checkWordsByOwnIndex = false);

 private:
  int numDataCodewords_;
  std::vector<std::uint8_t> codewords_;
};

}  // namespace Kodrin::DataMatrix::Internal
