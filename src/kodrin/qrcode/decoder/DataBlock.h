// One Reed-Solomon block of a QR Code: its data codewords followed by its check codewords.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kodrin/core/ErrorCorrectionLevel.h"
#include "kodrin/qrcode/decoder/Version.h"

namespace Kodrin::QrCode::Internal {

class DataBlock {
 public:
  // Separates the interleaved codewords of a symbol into its blocks. ArgumentException (no
  // message) when the count differs from the version's total.
  static std::vector<DataBlock> getDataBlocks(std::span<const std::uint8_t> rawCodewords,
                                              const Version& version, const ErrorCorrectionLevel& ecLevel);

  int NumDataCodewords() const noexcept { return numDataCodewords_; }
  const std::vector<std::uint8_t>& Codewords() const noexcept { return codewords_; }
  std::vector<std::uint8_t>& Codewords() noexcept { return codewords_; }

 private:
  DataBlock(int numDataCodewords, std::vector<std::uint8_t> codewords)
      : numDataCodewords_(numDataCodewords), codewords_(std::move(codewords)) {}

  int numDataCodewords_;
  std::vector<std::uint8_t> codewords_;
};

}  // namespace Kodrin::QrCode::Internal
