// Tokens of the Aztec high-level encoder: immutable links of a chain, each appending a few bits
// (a code, a latch, a shift) or a run of bytes in binary shift. Chains share their common start,
// so extending a state costs one small object.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kodrin/core/BitArray.h"

namespace Kodrin::Aztec::Internal {

class Token;
using TokenPtr = std::shared_ptr<const Token>;

class Token {
 public:
  explicit Token(TokenPtr previous) : previous_(std::move(previous)) {}
  virtual ~Token();
  Token(const Token&) = delete;
  Token& operator=(const Token&) = delete;

  const TokenPtr& Previous() const noexcept { return previous_; }
  virtual void appendTo(BitArray& bitArray, std::span<const std::uint8_t> text) const = 0;

  // The first token of every chain: nothing, in 0 bits.
  static const TokenPtr& EMPTY();

 private:
  TokenPtr previous_;
};

// `value` in `bitCount` bits.
class SimpleToken final : public Token {
 public:
  SimpleToken(TokenPtr previous, int value, int bitCount)
      : Token(std::move(previous)), value_(value), bitCount_(bitCount) {}
  void appendTo(BitArray& bitArray, std::span<const std::uint8_t> text) const override;

 private:
  int value_;
  int bitCount_;
};

// The input bytes text[start .. start + count - 1] in binary shift, with their B/S headers.
class BinaryShiftToken final : public Token {
 public:
  BinaryShiftToken(TokenPtr previous, int binaryShiftStart, int binaryShiftByteCount)
      : Token(std::move(previous)), start_(binaryShiftStart), count_(binaryShiftByteCount) {}
  void appendTo(BitArray& bitArray, std::span<const std::uint8_t> text) const override;

 private:
  int start_;
  int count_;
};

// this -> a new SimpleToken / BinaryShiftToken after `token`.
inline TokenPtr add(const TokenPtr& token, int value, int bitCount) {
  return std::make_shared<SimpleToken>(token, value, bitCount);
}
inline TokenPtr addBinaryShift(const TokenPtr& token, int start, int byteCount) {
  return std::make_shared<BinaryShiftToken>(token, start, byteCount);
}

}  // namespace Kodrin::Aztec::Internal
