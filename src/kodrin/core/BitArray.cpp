// BitArray: word-packed bit row with whole-word scans, range masks, growth and reversal.
#include "kodrin/core/BitArray.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"

namespace Kodrin {

namespace {

// Number of words that hold `size` bits.
constexpr std::size_t wordsFor(std::int64_t size) {
  return static_cast<std::size_t>((size + 31) >> 5);
}

// Bits firstBit .. lastBit (inclusive) of a word set; 2u << 31 wraps to 0, giving all ones.
constexpr std::uint32_t rangeMask(int firstBit, int lastBit) {
  return (std::uint32_t{2} << lastBit) - (std::uint32_t{1} << firstBit);
}

// Mirrors all 32 bits of a word by swapping adjacent bits, pairs, nibbles, bytes and half-words.
constexpr std::uint32_t reverseWord(std::uint32_t x) {
  x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
  x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
  x = ((x >> 4) & 0x0F0F0F0Fu) | ((x & 0x0F0F0F0Fu) << 4);
  x = ((x >> 8) & 0x00FF00FFu) | ((x & 0x00FF00FFu) << 8);
  return (x >> 16) | (x << 16);
}

}  // namespace

BitArray::BitArray() : bits_(1, 0u), size_(0) {}

BitArray::BitArray(int size) {
  if (size < 1) throw ArgumentException("size must be at least 1");
  checkedSize(size, 1, 1, "BitArray size");
  bits_ = makeArray(size);
  size_ = size;
}

BitArray::BitArray(std::vector<std::uint32_t> bits, int size) : bits_(std::move(bits)), size_(size) {}

std::vector<std::uint32_t> BitArray::makeArray(int size) {
  return std::vector<std::uint32_t>(wordsFor(size), 0u);
}

void BitArray::throwIndexOutOfRange() {
  throw IndexOutOfRangeException();
}

void BitArray::set(int i, bool value) {
  const std::size_t w = wordIndex(i);
  if (value) bits_[w] |= std::uint32_t{1} << (i & 31);
}

void BitArray::flip(int i) {
  bits_[wordIndex(i)] ^= std::uint32_t{1} << (i & 31);
}

void BitArray::setBulk(int i, std::uint32_t newBits) {
  bits_[wordIndex(i)] = newBits;
}

// Calls fn(word, mask) for each word that bits start .. end-1 touch, the mask selecting the
// range's bits in that word; stops as soon as fn returns false.
template <typename Word, typename Fn>
static bool forEachRangeWord(std::span<Word> bits, int size, int start, int end, Fn fn) {
  if (end < start || start < 0 || end > size) throw ArgumentException();
  if (end == start) return true;
  const int last = end - 1;
  const int firstWord = start >> 5;
  const int lastWord = last >> 5;
  if (static_cast<std::size_t>(lastWord) >= bits.size()) throw IndexOutOfRangeException();
  for (int i = firstWord; i <= lastWord; i++) {
    const int firstBit = i > firstWord ? 0 : start & 31;
    const int lastBit = i < lastWord ? 31 : last & 31;
    if (!fn(bits[static_cast<std::size_t>(i)], rangeMask(firstBit, lastBit))) return false;
  }
  return true;
}

void BitArray::setRange(int start, int end) {
  forEachRangeWord(std::span<std::uint32_t>(bits_), size_, start, end,
                   [](std::uint32_t& word, std::uint32_t mask) {
                     word |= mask;
                     return true;
                   });
}

bool BitArray::isRange(int start, int end, bool value) const {
  return forEachRangeWord(
      std::span<const std::uint32_t>(bits_), size_, start, end,
      [value](std::uint32_t word, std::uint32_t mask) { return (word & mask) == (value ? mask : 0u); });
}

void BitArray::clear() noexcept {
  std::fill(bits_.begin(), bits_.end(), 0u);
}

void BitArray::ensureCapacity(int size) {
  if (static_cast<std::int64_t>(bits_.size()) * 32 < size) {
    checkedSize(size, 1, 1, "BitArray size");
    // The vector keeps geometric spare capacity, so growing a word at a time stays linear.
    bits_.resize(wordsFor(size), 0u);
  }
}

// Appends one bit into capacity that the caller has already ensured.
void BitArray::pushBit(bool bit) {
  if (bit) bits_[static_cast<std::size_t>(size_ >> 5)] |= std::uint32_t{1} << (size_ & 31);
  size_++;
}

void BitArray::appendBit(bool bit) {
  // size_ + 1 is checked against the cap before it is formed, so it cannot overflow.
  checkedSize(std::int64_t{size_} + 1, 1, 1, "BitArray size");
  ensureCapacity(size_ + 1);
  pushBit(bit);
}

void BitArray::appendBits(std::uint32_t value, int numBits) {
  if (numBits < 0 || numBits > 32) throw ArgumentException("Num bits must be between 0 and 32");
  checkedSize(std::int64_t{size_} + numBits, 1, 1, "BitArray size");
  ensureCapacity(size_ + numBits);
  for (int left = numBits; left > 0; left--) {
    if ((value >> (left - 1)) & 1u)
      bits_[static_cast<std::size_t>(size_ >> 5)] |= std::uint32_t{1} << (size_ & 31);
    size_++;
  }
}

void BitArray::appendBitArray(const BitArray& other) {
  const int otherSize = other.size_;  // taken first: `other` may be this very array
  checkedSize(std::int64_t{size_} + otherSize, 1, 1, "BitArray size");
  ensureCapacity(size_ + otherSize);
  for (int i = 0; i < otherSize; i++) pushBit(other.get(i));
}

void BitArray::xor_(const BitArray& other) {
  if (size_ != other.size_) throw ArgumentException("Sizes don't match");
  // Equal sizes normally mean equal word counts; a word missing on either side counts as zero.
  const std::size_t n = std::min(bits_.size(), other.bits_.size());
  for (std::size_t i = 0; i < n; i++) bits_[i] ^= other.bits_[i];
}

void BitArray::toBytes(int bitOffset, std::span<std::uint8_t> array, int offset, int numBytes) const {
  if (numBytes <= 0) return;
  // Checked as subtractions up front, so nothing is written when the target is too short.
  if (offset < 0 || static_cast<std::size_t>(offset) > array.size() ||
      static_cast<std::size_t>(numBytes) > array.size() - static_cast<std::size_t>(offset))
    throwIndexOutOfRange();
  for (int i = 0; i < numBytes; i++) {
    std::uint32_t theByte = 0;
    for (int j = 0; j < 8; j++) {
      if (get(bitOffset)) theByte |= 1u << (7 - j);
      bitOffset++;
    }
    array[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(theByte);
  }
}

void BitArray::reverse() {
  std::vector<std::uint32_t> newBits(bits_.size(), 0u);
  if (size_ > 0) {
    const int len = (size_ - 1) >> 5;
    const int oldBitsLen = len + 1;
    if (static_cast<std::size_t>(oldBitsLen) > bits_.size()) throwIndexOutOfRange();
    for (int i = 0; i <= len; i++)
      newBits[static_cast<std::size_t>(len - i)] = reverseWord(bits_[static_cast<std::size_t>(i)]);
    // The mirrored words are aligned to a word boundary; shift the whole run down so the
    // array starts at bit 0 again, dropping the spare bits that were above size_.
    if (static_cast<std::int64_t>(oldBitsLen) * 32 != size_) {
      const int leftOffset = oldBitsLen * 32 - size_;  // 1 .. 31
      const std::uint32_t mask = (std::uint32_t{1} << (32 - leftOffset)) - 1;
      std::uint32_t current = (newBits[0] >> leftOffset) & mask;
      for (int i = 1; i < oldBitsLen; i++) {
        const std::uint32_t next = newBits[static_cast<std::size_t>(i)];
        current |= next << (32 - leftOffset);
        newBits[static_cast<std::size_t>(i - 1)] = current;
        current = (next >> leftOffset) & mask;
      }
      newBits[static_cast<std::size_t>(oldBitsLen - 1)] = current;
    }
  }
  bits_ = std::move(newBits);
}

int BitArray::numberOfTrailingZeros(std::int32_t num) noexcept {
  // 32 for 0, as the 37-entry modulus table gives; countr_zero of the unsigned word agrees.
  return std::countr_zero(static_cast<std::uint32_t>(num));
}

bool BitArray::Equals(const BitArray& other) const {
  if (size_ != other.size_) return false;
  // Only the words that hold size_ bits take part; a missing word reads as zero.
  const std::size_t n = wordsFor(size_);
  for (std::size_t i = 0; i < n; i++) {
    const std::uint32_t a = i < bits_.size() ? bits_[i] : 0u;
    const std::uint32_t b = i < other.bits_.size() ? other.bits_[i] : 0u;
    if (a != b) return false;
  }
  return true;
}

std::int32_t BitArray::GetHashCode() const noexcept {
  // Over the same words Equals compares, so equal arrays hash alike even when one of them
  // carries extra capacity words.
  std::uint32_t h = static_cast<std::uint32_t>(size_);
  const std::size_t n = wordsFor(size_);
  for (std::size_t i = 0; i < n; i++) h = 31u * h + (i < bits_.size() ? bits_[i] : 0u);
  return static_cast<std::int32_t>(h);
}

std::string BitArray::ToString() const {
  std::string s;
  s.reserve(static_cast<std::size_t>(size_) + (static_cast<std::size_t>(size_) + 7) / 8);
  for (int i = 0; i < size_; i++) {
    if ((i & 7) == 0) s += ' ';
    s += get(i) ? 'X' : '.';
  }
  return s;
}

}  // namespace Kodrin
