// BitSource: most-significant-first bit fields over a borrowed byte array.
#include "kodrin/core/BitSource.h"

#include <algorithm>
#include <limits>
#include <string>

#include "kodrin/core/Errors.h"

namespace Kodrin {

int BitSource::available() const noexcept {
  const std::int64_t bits =
      8 * (static_cast<std::int64_t>(bytes_.size()) - byteOffset_) - static_cast<std::int64_t>(bitOffset_);
  // Byte arrays beyond 256 MiB would overflow an int; report "plenty" instead.
  return static_cast<int>(std::min<std::int64_t>(bits, std::numeric_limits<int>::max()));
}

std::uint32_t BitSource::readBits(int numBits) {
  if (numBits < 1 || numBits > 32 || numBits > available())
    throw ArgumentException(std::to_string(numBits), "numBits");

  std::uint32_t result = 0;
  // First the unread low part of the current byte.
  if (bitOffset_ > 0) {
    const int bitsLeft = 8 - bitOffset_;
    const int toRead = std::min(numBits, bitsLeft);
    const int bitsToNotRead = bitsLeft - toRead;
    const std::uint32_t mask = (0xFFu >> (8 - toRead)) << bitsToNotRead;
    result = (bytes_[static_cast<std::size_t>(byteOffset_)] & mask) >> bitsToNotRead;
    numBits -= toRead;
    bitOffset_ += toRead;
    if (bitOffset_ == 8) {
      bitOffset_ = 0;
      byteOffset_++;
    }
  }
  // Then whole bytes.
  while (numBits >= 8) {
    result = (result << 8) | bytes_[static_cast<std::size_t>(byteOffset_)];
    byteOffset_++;
    numBits -= 8;
  }
  // Finally the high part of the next byte.
  if (numBits > 0) {
    const int bitsToNotRead = 8 - numBits;
    const std::uint32_t mask = (0xFFu >> bitsToNotRead) << bitsToNotRead;
    result = (result << numBits) | ((bytes_[static_cast<std::size_t>(byteOffset_)] & mask) >> bitsToNotRead);
    bitOffset_ += numBits;
  }
  return result;
}

}  // namespace Kodrin
