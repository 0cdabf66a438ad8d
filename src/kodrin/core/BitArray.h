// A growable row of bits packed into 32-bit words: bit i lives in word i >> 5 at bit i & 31.
// Row scanning, bit-stream encoders and whole-word row copies all rely on that layout.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Kodrin {

class BitArray {
 public:
  BitArray();                   // size 0, one zero word
  explicit BitArray(int size);  // ArgumentException "size must be at least 1" when size < 1

  int Size() const noexcept { return size_; }
  int SizeInBytes() const noexcept { return (size_ + 7) >> 3; }
  // The live word array (not a copy).
  std::vector<std::uint32_t>& Array() noexcept { return bits_; }
  const std::vector<std::uint32_t>& Array() const noexcept { return bits_; }

  // Bit access checks the word index only (IndexOutOfRangeException outside the words);
  // a bit past Size() inside the last word is a spare bit that can be read and written.
  bool get(int i) const { return (bits_[wordIndex(i)] >> (i & 31)) & 1u; }
  bool operator[](int i) const { return get(i); }
  // Writing true sets the bit; writing false leaves it unchanged (bits clear only via clear()).
  void set(int i, bool value = true);
  void flip(int i);

  // First set (unset) bit at index >= from, or Size() when there is none.
  int getNextSet(int from) const { return nextMatching(from, 0u); }
  int getNextUnset(int from) const { return nextMatching(from, ~std::uint32_t{0}); }

  // Replaces the whole word holding bit i (i is expected to be a multiple of 32).
  void setBulk(int i, std::uint32_t newBits);
  // Sets bits start .. end-1; ArgumentException (no message) for a bad range.
  void setRange(int start, int end);
  // True when every bit in start .. end-1 equals value; ArgumentException for a bad range.
  bool isRange(int start, int end, bool value) const;
  void clear() noexcept;

  void appendBit(bool bit);
  // Appends the low numBits bits of value, most significant first; 0 <= numBits <= 32.
  void appendBits(std::uint32_t value, int numBits);
  void appendBitArray(const BitArray& other);
  // "Sizes don't match" when sizes differ. (xor is a reserved token in C++.)
  void xor_(const BitArray& other);

  // numBytes bytes from bitOffset, first bit most significant, stored at array[offset + i].
  void toBytes(int bitOffset, std::span<std::uint8_t> array, int offset, int numBytes) const;
  void reverse();
  void ensureCapacity(int size);

  static int numberOfTrailingZeros(std::int32_t num) noexcept;

  bool Equals(const BitArray& other) const;
  bool operator==(const BitArray& other) const { return Equals(other); }
  std::int32_t GetHashCode() const noexcept;
  std::string ToString() const;
  BitArray Clone() const { return *this; }

 private:
  BitArray(std::vector<std::uint32_t> bits, int size);
  static std::vector<std::uint32_t> makeArray(int size);
  // Shared by both searches: the words are xor-ed with `invert` (0 to find a set bit, all ones
  // to find a clear one), so the search is always for the next one bit, a whole word at a time.
  int nextMatching(int from, std::uint32_t invert) const {
    if (from >= size_) return size_;
    if (from < 0) throwIndexOutOfRange();
    std::size_t w = static_cast<std::size_t>(from >> 5);
    const std::size_t n = bits_.size();
    if (w >= n) return size_;
    // Drop the bits below `from`; then skip whole words without a match.
    std::uint32_t word = (bits_[w] ^ invert) & (~std::uint32_t{0} << (from & 31));
    while (word == 0) {
      if (++w == n) return size_;
      word = bits_[w] ^ invert;
    }
    const std::int64_t result = static_cast<std::int64_t>(w) * 32 + std::countr_zero(word);
    return result < size_ ? static_cast<int>(result) : size_;
  }
  void pushBit(bool bit);
  // The word holding bit i, checked against the word array (not against size_).
  std::size_t wordIndex(int i) const {
    if (i < 0 || static_cast<std::size_t>(i >> 5) >= bits_.size()) throwIndexOutOfRange();
    return static_cast<std::size_t>(i >> 5);
  }
  // Out of line so the inlined accessors stay small.
  [[noreturn]] static void throwIndexOutOfRange();

  std::vector<std::uint32_t> bits_;
  int size_ = 0;
};

}  // namespace Kodrin
