// BlockPair: the data codewords of one Reed-Solomon block and the check codewords computed for them.
#pragma once

#include <cstdint>
#include <vector>

namespace Kodrin::QrCode::Internal {

class BlockPair {
 public:
  BlockPair(std::vector<std::uint8_t> data, std::vector<std::uint8_t> errorCorrection)
      : dataBytes_(std::move(data)), errorCorrectionBytes_(std::move(errorCorrection)) {}

  const std::vector<std::uint8_t>& DataBytes() const noexcept { return dataBytes_; }
  const std::vector<std::uint8_t>& ErrorCorrectionBytes() const noexcept { return errorCorrectionBytes_; }

 private:
  std::vector<std::uint8_t> dataBytes_;
  std::vector<std::uint8_t> errorCorrectionBytes_;
};

}  // namespace Kodrin::QrCode::Internal
