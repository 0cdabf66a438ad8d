// Token chains of the Aztec high-level encoder.
#include "kodrin/aztec/encoder/Token.h"

#include <algorithm>

namespace Kodrin::Aztec::Internal {

Token::~Token() {
  // A chain is as long as the text; releasing it link by link here, instead of by nested
  // destructor calls, keeps the stack flat.
  TokenPtr next = std::move(previous_);
  while (next && next.use_count() == 1) {
    TokenPtr after = std::move(const_cast<Token&>(*next).previous_);
    next = std::move(after);
  }
}

const TokenPtr& Token::EMPTY() {
  static const TokenPtr empty = std::make_shared<SimpleToken>(nullptr, 0, 0);
  return empty;
}

void SimpleToken::appendTo(BitArray& bitArray, std::span<const std::uint8_t>) const {
  bitArray.appendBits(static_cast<std::uint32_t>(value_), bitCount_);
}

void BinaryShiftToken::appendTo(BitArray& bitArray, std::span<const std::uint8_t> text) const {
  // Up to 31 bytes take one B/S header with a 5-bit length; 32-62 bytes two headers (31 bytes,
  // then the rest); longer runs one header with a 5-bit 0 and an 11-bit length less 31.
  for (int i = 0; i < count_; i++) {
    if (i == 0 || (i == 31 && count_ <= 62)) {
      bitArray.appendBits(31, 5);  // B/S
      if (count_ > 62) {
        bitArray.appendBits(static_cast<std::uint32_t>(count_ - 31), 16);
      } else if (i == 0) {
        bitArray.appendBits(static_cast<std::uint32_t>(std::min(count_, 31)), 5);
      } else {
        bitArray.appendBits(static_cast<std::uint32_t>(count_ - 31), 5);
      }
    }
    bitArray.appendBits(text[static_cast<std::size_t>(start_ + i)], 8);
  }
}

}  // namespace Kodrin::Aztec::Internal
