// Reads bit fields of 1 to 32 bits, most significant first, from a byte array it does not own.
#pragma once

#include <cstdint>
#include <span>

namespace Kodrin {

class BitSource {
 public:
  explicit BitSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  int BitOffset() const noexcept { return bitOffset_; }
  int ByteOffset() const noexcept { return byteOffset_; }

  // ArgumentException(message = decimal numBits, param "numBits") when numBits < 1, > 32 or
  // > available().
  std::uint32_t readBits(int numBits);
  int available() const noexcept;

 private:
  std::span<const std::uint8_t> bytes_;
  int byteOffset_ = 0;
  int bitOffset_ = 0;
};

}  // namespace Kodrin
