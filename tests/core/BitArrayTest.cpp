// BitArray: construction, the one-way indexer, word-skipping scans (cross-checked against a
// naive bit loop), growth, reversal, ranges, bytes, equality and text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kodrin/core/BitArray.h"
#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"
#include "support/ExpectError.h"

using namespace Kodrin;
using Kodrin::Testing::expectArgumentError;

namespace {

// Builds an array by appending one bit per character, so its size equals the string length; any
// character other than '1' becomes a zero bit.
BitArray fromString(const std::string& bits) {
  BitArray a;
  for (char c : bits) a.appendBit(c == '1');
  return a;
}

// Reads bits 0 to Size()-1 through get, so spare bits in the last word never reach the string; it
// inverts fromString for strings of '0' and '1'.
std::string bitString(const BitArray& a) {
  std::string s;
  for (int i = 0; i < a.Size(); i++) s += a.get(i) ? '1' : '0';
  return s;
}

// Each bit is set when rng() % 100, which lies in 0..99, is below density, so density 0 sets
// nothing and 100 sets every bit.
BitArray randomArray(std::mt19937& rng, int size, int density) {
  BitArray a(size);
  for (int i = 0; i < size; i++)
    if (static_cast<int>(rng() % 100) < density) a.set(i);
  return a;
}

// Reference scan for the word-skipping searches. A miss returns Size(), the same "not found" value
// the real scans use. Starting from a negative index is clamped here, but the cross-check only
// passes starts of 0 and up, because the real scans throw on those.
int naiveNext(const BitArray& a, int from, bool value) {
  for (int i = std::max(from, 0); i < a.Size(); i++)
    if (a.get(i) == value) return i;
  return a.Size();
}

}  // namespace

// Words are ceil(size/32): 32 bits fit in one word, 33 need two and 65 need three. SizeInBytes is
// ceil(size/8), so 33 bits give 5 bytes.
TEST(BitArray, ConstructorSizesAndWordCounts) {
  struct Case {
    int size;
    std::size_t words;
  };
  for (const Case c : {Case{1, 1}, Case{31, 1}, Case{32, 1}, Case{33, 2}, Case{64, 2}, Case{65, 3}}) {
    BitArray a(c.size);
    EXPECT_EQ(a.Size(), c.size);
    EXPECT_EQ(a.Array().size(), c.words) << c.size;
    EXPECT_EQ(a.SizeInBytes(), (c.size + 7) / 8);
  }
  // The default array has size 0 but still holds one word, and a scan on it returns its size, 0,
  // rather than throwing.
  BitArray empty;
  EXPECT_EQ(empty.Size(), 0);
  EXPECT_EQ(empty.Array().size(), 1u);
  EXPECT_EQ(empty.getNextSet(0), 0);
  // Only the sized constructor insists on at least one bit; zero, negatives and INT_MIN all give
  // the same message.
  for (int bad : {0, -1, INT_MIN}) expectArgumentError([&] { BitArray a(bad); }, "size must be at least 1");
}

// MAX_ELEMENTS itself is accepted, and one bit more or INT_MAX throws ArgumentException.
TEST(BitArray, SizeAboveTheCapIsRefused) {
  EXPECT_NO_THROW(BitArray(static_cast<int>(MAX_ELEMENTS)));
  EXPECT_THROW(BitArray(static_cast<int>(MAX_ELEMENTS) + 1), ArgumentException);
  EXPECT_THROW(BitArray(INT_MAX), ArgumentException);
}

// set(i, value) can only turn bits on, because passing false is a no-op. Single bits are cleared
// with flip or, for all bits, with clear.
TEST(BitArray, IndexerWritesOnlyTrue) {
  BitArray a(40);
  a.set(3);
  a.set(3, false);  // writing false leaves the bit as it was
  EXPECT_TRUE(a.get(3));
  EXPECT_TRUE(a[3]);
  a.set(4, false);
  EXPECT_FALSE(a.get(4));
  a.flip(3);
  a.flip(4);
  EXPECT_FALSE(a.get(3));
  EXPECT_TRUE(a.get(4));
  // After clear no bit is on, so getNextSet returns the size, 40.
  a.clear();
  EXPECT_EQ(a.getNextSet(0), 40);
}

// Indices are checked against the words held, not against Size(). Size 40 holds two words, so 63
// is accepted while 64 and every negative index throw from each accessor.
TEST(BitArray, IndexChecksTheWordNotTheSize) {
  BitArray a(40);  // two words: bits 40..63 are spare bits of the last word
  a.set(63);
  EXPECT_TRUE(a.get(63));
  for (int bad : {64, -1, -32, INT_MIN, INT_MAX}) {
    EXPECT_THROW(a.get(bad), IndexOutOfRangeException) << bad;
    EXPECT_THROW(a.set(bad), IndexOutOfRangeException) << bad;
    EXPECT_THROW(a.flip(bad), IndexOutOfRangeException) << bad;
    EXPECT_THROW(a.setBulk(bad, 1u), IndexOutOfRangeException) << bad;
  }
  // A spare bit never shows up in the scans, which stop at Size().
  EXPECT_EQ(a.getNextSet(0), 40);
  // Bit 63 is set but lies past Size(), so even a scan starting at 39 reports "not found" as 40.
  EXPECT_EQ(a.getNextSet(39), 40);
}

// The scans return the first matching index at or after from, and return the size when there is
// none.
TEST(BitArray, NextSetAndUnsetAtBoundaries) {
  BitArray a(64);
  EXPECT_EQ(a.getNextSet(0), 64);   // all zero
  // A start at or beyond the size is not an error; it simply finds nothing.
  EXPECT_EQ(a.getNextSet(64), 64);  // from == size
  EXPECT_EQ(a.getNextSet(1000), 64);
  EXPECT_EQ(a.getNextUnset(0), 0);
  a.set(31);
  // Bit 31 is the top bit of word 0, and word 1 is empty, so the search must cross into the next
  // word and stop at 64.
  EXPECT_EQ(a.getNextSet(0), 31);  // last bit of a word, nothing after it
  EXPECT_EQ(a.getNextSet(31), 31);
  EXPECT_EQ(a.getNextSet(32), 64);
  a.set(32);
  EXPECT_EQ(a.getNextSet(32), 32);  // first bit of the next word
  // With bits 31 and 32 set, the first clear bit from 31 is 33.
  EXPECT_EQ(a.getNextUnset(31), 33);
  a.setRange(0, 64);
  EXPECT_EQ(a.getNextUnset(0), 64);  // all ones: the complement search runs off the end
  EXPECT_EQ(a.getNextSet(63), 63);

  // 33 bits occupy two words, so bits 33..63 of word 1 are spare.
  BitArray b(33);
  b.setBulk(0, 0xFFFFFFFFu);
  b.setBulk(32, 0xFFFFFFFEu);  // bit 32 clear, spare bits 33..63 set in bulk
  // Word 0 is all ones, so the unset search moves to word 1 and finds bit 32 clear.
  EXPECT_EQ(b.getNextUnset(0), 32);
  b.set(32);
  EXPECT_EQ(b.getNextUnset(0), 33);  // clamped to size, not 64
  // Unlike naiveNext, the real scans refuse a negative start.
  EXPECT_THROW(b.getNextSet(-1), IndexOutOfRangeException);
  EXPECT_THROW(b.getNextUnset(-5), IndexOutOfRangeException);
}

// 200 random arrays of size 1..300 and density 0..100 percent are each searched from every start
// from 0 to size+1, so starts past the end are included.
TEST(BitArray, NextSetAndUnsetMatchANaiveScan) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; round++) {
    const int size = 1 + static_cast<int>(rng() % 300);
    const int density = static_cast<int>(rng() % 101);
    BitArray a = randomArray(rng, size, density);
    for (int from = 0; from <= size + 1; from++) {
      ASSERT_EQ(a.getNextSet(from), naiveNext(a, from, true)) << size << " from " << from;
      ASSERT_EQ(a.getNextUnset(from), naiveNext(a, from, false)) << size << " from " << from;
    }
  }
}

// Counts the zero bits below the lowest set bit. 0 has none set and gives 32, INT32_MIN has only
// the sign bit and gives 31, and 12 = 0b1100 gives 2.
TEST(BitArray, NumberOfTrailingZeros) {
  struct Case {
    std::int32_t num;
    int expected;
  };
  for (const Case c : {Case{0, 32}, Case{INT32_MIN, 31}, Case{8, 3}, Case{1, 0}, Case{-1, 0},
                       Case{0x40000000, 30}, Case{12, 2}, Case{0x00010000, 16}}) {
    EXPECT_EQ(BitArray::numberOfTrailingZeros(c.num), c.expected) << c.num;
  }
}

// appendBits writes the low numBits of the value, most significant first, so 5 with 3 bits appends
// "101".
TEST(BitArray, AppendBitsMostSignificantFirst) {
  BitArray a;
  a.appendBits(5, 3);
  EXPECT_EQ(bitString(a), "101");
  // A count of zero appends nothing, whatever the value.
  a.appendBits(0xFFFFFFFFu, 0);
  EXPECT_EQ(a.Size(), 3);
  a.appendBits(0x80000001u, 32);
  EXPECT_EQ(bitString(a),
            "101"
            "10000000000000000000000000000001");
  // The low four bits of 0xF0 are 0000, so the bits above them are ignored.
  a.appendBits(0xF0u, 4);  // only the low bits count
  EXPECT_EQ(bitString(a).substr(35), "0000");
  EXPECT_EQ(a.Array().size(), 2u);  // 39 bits: grown to exactly what holds them
  // Counts outside 0..32 are refused, and the size stays at 39 afterwards.
  for (int bad : {33, -1, INT_MIN})
    expectArgumentError([&] { a.appendBits(1, bad); }, "Num bits must be between 0 and 32");
  EXPECT_EQ(a.Size(), 39);
}

// After every single append the word count is exactly ceil(Size()/32); for example, the 33rd bit
// brings a second word.
TEST(BitArray, AppendBitGrowsWordByWord) {
  BitArray a;
  for (int i = 0; i < 100; i++) {
    a.appendBit(i % 3 == 0);
    ASSERT_EQ(a.Array().size(), static_cast<std::size_t>((a.Size() + 31) / 32));
  }
  for (int i = 0; i < 100; i++) ASSERT_EQ(a.get(i), i % 3 == 0);
}

// Appending a to itself gives its seven bits twice (14 bits), so the appended bits are the ones
// present before the call and not bits added during it.
TEST(BitArray, AppendBitArrayIncludingItself) {
  BitArray a = fromString("1101");
  BitArray b = fromString("001");
  a.appendBitArray(b);
  EXPECT_EQ(bitString(a), "1101001");
  a.appendBitArray(a);
  EXPECT_EQ(bitString(a), "11010011101001");
  // An empty argument adds nothing, and the size stays 14.
  a.appendBitArray(BitArray());
  EXPECT_EQ(a.Size(), 14);
}

// At the cap, any append of one or more bits throws and leaves the size as it was. Appending zero
// bits is still allowed because it adds nothing.
TEST(BitArray, GrowthStopsAtTheCap) {
  BitArray a(static_cast<int>(MAX_ELEMENTS));
  EXPECT_THROW(a.appendBit(true), ArgumentException);
  EXPECT_THROW(a.appendBits(1, 1), ArgumentException);
  EXPECT_EQ(a.Size(), static_cast<int>(MAX_ELEMENTS));
  EXPECT_NO_THROW(a.appendBits(0, 0));
}

// xor_ combines the two arrays position by position in place (1^1 = 0, 1^0 = 1). Arrays of
// different sizes, here 10 and 11, are refused.
TEST(BitArray, Xor) {
  BitArray a = fromString("1100110011");
  a.xor_(fromString("1010101010"));
  EXPECT_EQ(bitString(a), "0110011001");
  expectArgumentError([&] { a.xor_(BitArray(11)); }, "Sizes don't match");
}

// toBytes(bitOffset, out, offset, numBytes) packs 8 bits per byte with the first bit in the most
// significant position, so 10000001 becomes 0x81. Bytes of out outside [offset, offset+numBytes)
// keep 0xEE.
TEST(BitArray, ToBytes) {
  BitArray a = fromString(
      "10000001"
      "11110000"
      "1");
  std::vector<std::uint8_t> out(4, 0xEE);
  a.toBytes(0, out, 1, 2);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0xEE, 0x81, 0xF0, 0xEE}));
  // Starting at bit 4, bits 4..11 are 0001 1111, which is 0x1F.
  a.toBytes(4, out, 0, 1);  // unaligned start
  EXPECT_EQ(out[0], 0x1F);
  // Bit 16 is the final '1' and bits 17..23 are zero spare bits, which gives 0x80.
  a.toBytes(16, out, 3, 1);  // reads past Size() into the zero spare bits
  EXPECT_EQ(out[3], 0x80);
  a.toBytes(0, out, 4, 0);  // nothing to do at the very end
  // Two bytes from index 3 do not fit a 4-byte buffer, and negative or INT_MAX offsets are refused
  // as well.
  EXPECT_THROW(a.toBytes(0, out, 3, 2), IndexOutOfRangeException);
  EXPECT_THROW(a.toBytes(0, out, -1, 1), IndexOutOfRangeException);
  EXPECT_THROW(a.toBytes(0, out, INT_MAX, 1), IndexOutOfRangeException);
  EXPECT_THROW(a.toBytes(32, out, 0, 1), IndexOutOfRangeException);  // past the words
}

// reverse mirrors bits within Size(), not within the whole word array.
TEST(BitArray, ReverseMatchesANaiveReversal) {
  BitArray forty(40);
  forty.set(0);
  forty.reverse();
  // In 40 bits, bit 0 moves to 39, not to 63.
  EXPECT_EQ(forty.getNextSet(0), 39);
  EXPECT_EQ(forty.getNextSet(40), 40);
  EXPECT_EQ(forty.Array()[1] >> 8, 0u);  // nothing leaks above bit 39

  std::mt19937 rng(11);
  // The sizes sit on both sides of word boundaries (31/32/33, 63/64/65, 95/96/97, 1919/1920).
  for (int size : {1, 2, 7, 31, 32, 33, 63, 64, 65, 95, 96, 97, 200, 1919, 1920}) {
    BitArray a = randomArray(rng, size, 50);
    // Forces the top bit of the last word on through setBulk, which for sizes that are not a
    // multiple of 32 is a spare bit; for size 40 that is bit 63. The checks below then show the
    // spare bit neither appears among the reversed bits nor survives in the word.
    a.setBulk(((size - 1) >> 5) << 5, a.Array()[static_cast<std::size_t>((size - 1) >> 5)] | 0x80000000u);
    const bool spare = (size & 31) != 0;  // the top bit of the last word is a spare bit then
    const std::string before = bitString(a);
    a.reverse();
    const std::string after = bitString(a);
    ASSERT_EQ(after, std::string(before.rbegin(), before.rend())) << size;
    if (spare) {
      // last >> (size & 31) keeps only bits at or above Size(); for size 40, bits 8..31 of word 1
      // must be zero.
      const std::uint32_t last = a.Array()[static_cast<std::size_t>((size - 1) >> 5)];
      EXPECT_EQ(last >> (size & 31), 0u) << "spare bits must be clear after reverse, size " << size;
    }
  }
  // Reversing the empty array is a no-op.
  BitArray empty;
  empty.reverse();
  EXPECT_EQ(empty.Size(), 0);
}

// setRange(start, end) sets exactly [start, end), and isRange reports whether every bit there has
// the given value. Widening the range by one bit on either side must break that uniformity.
TEST(BitArray, SetRangeAndIsRange) {
  struct Case {
    int start, end;
  };
  // Ranges within a word, across one and several word boundaries, and whole words.
  for (const Case c : {Case{0, 1}, Case{3, 9}, Case{30, 34}, Case{31, 33}, Case{0, 32}, Case{32, 64},
                       Case{5, 100}, Case{0, 100}, Case{99, 100}}) {
    BitArray a(100);
    a.setRange(c.start, c.end);
    for (int i = 0; i < 100; i++) ASSERT_EQ(a.get(i), i >= c.start && i < c.end) << c.start << ".." << c.end;
    EXPECT_TRUE(a.isRange(c.start, c.end, true));
    EXPECT_FALSE(a.isRange(c.start, c.end, false));
    // The bits below start stay clear, so [0, start) is uniformly false.
    if (c.start > 0) {
      EXPECT_FALSE(a.isRange(c.start - 1, c.end, true));
      EXPECT_TRUE(a.isRange(0, c.start, false));
    }
    if (c.end < 100) {
      EXPECT_FALSE(a.isRange(c.start, c.end + 1, true));
    }
  }
  BitArray a(10);
  a.setRange(4, 4);  // empty range sets nothing and is trivially uniform
  EXPECT_EQ(a.getNextSet(0), 10);
  EXPECT_TRUE(a.isRange(4, 4, true));
  // An empty range at the very end, (10, 10), is accepted.
  EXPECT_TRUE(a.isRange(10, 10, true));
  // Both methods reject an end before the start, a negative start, an end past the size of 10, and
  // the INT_MIN and INT_MAX extremes.
  for (const Case bad : {Case{5, 4}, Case{-1, 3}, Case{0, 11}, Case{INT_MIN, 0}, Case{0, INT_MAX}}) {
    expectArgumentError([&] { a.setRange(bad.start, bad.end); }, "");
    expectArgumentError([&] { a.isRange(bad.start, bad.end, false); }, "");
  }
}

// a is built with set and b with appendBit; both end with 40 bits in two words, and they compare
// equal with equal hashes.
TEST(BitArray, EqualsAndHashCode) {
  BitArray a(40);
  BitArray b;
  for (int i = 0; i < 40; i++) {
    if (i % 5 == 0) a.set(i);
    b.appendBit(i % 5 == 0);
  }
  EXPECT_EQ(b.Array().size(), 2u);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());

  // h = size, then h = 31*h + word with 32-bit wrap-around.
  std::uint32_t h = 40;
  // Unsigned arithmetic makes the wrap defined. For example, a 40-bit array of zero words hashes
  // to 40*31*31 = 38440.
  for (std::uint32_t w : a.Array()) h = 31u * h + w;
  EXPECT_EQ(a.GetHashCode(), static_cast<std::int32_t>(h));

  // Extra capacity words take part in neither equality nor the hash.
  b.ensureCapacity(200);
  // Checks that capacity really grew, so that the equality below is tested with the extra words
  // present.
  EXPECT_GT(b.Array().size(), 2u);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());

  // The clone is a separate copy: setting bit 39 in it makes it differ from a.
  BitArray c = a.Clone();
  c.set(39);
  EXPECT_FALSE(a == c);
  // Size takes part in equality, so an all-zero 41-bit array is not equal to a.
  EXPECT_FALSE(a == BitArray(41));
  EXPECT_TRUE(BitArray() == BitArray());
  BitArray big(64);
  big.setRange(0, 64);
  EXPECT_NO_THROW(big.GetHashCode());  // wraps rather than overflowing
}

TEST(BitArray, CloneIsIndependent) {
  BitArray a = fromString("101");
  BitArray c = a.Clone();
  c.set(1);
  EXPECT_EQ(bitString(a), "101");
  EXPECT_EQ(bitString(c), "111");
}

// Each group of eight bits is preceded by a space, and each bit is written as 'X' when set or '.'
// when clear. The last group may be short, so 10 bits give " X......X .X".
TEST(BitArray, ToString) {
  EXPECT_EQ(BitArray().ToString(), "");
  EXPECT_EQ(fromString("1").ToString(), " X");
  EXPECT_EQ(fromString("10000001"
                       "01")
                .ToString(),
            " X......X .X");
  EXPECT_EQ(BitArray(16).ToString(), " ........ ........");
}
