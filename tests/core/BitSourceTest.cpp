// BitSource: bit-field sequences across byte boundaries and the numBits error.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "kodrin/core/BitSource.h"
#include "kodrin/core/Errors.h"
#include "support/ExpectError.h"

using namespace Kodrin;
using Kodrin::Testing::expectArgumentError;

namespace {

// Passes the count as text and the name numBits to expectArgumentError for one refused read.
void expectNumBitsError(BitSource& source, int numBits) {
  expectArgumentError([&] { source.readBits(numBits); }, std::to_string(numBits), "numBits");
}

}  // namespace

// Bits are read most significant first across bytes. 0xA5 is 10100101, so the first 3 bits are 101
// = 5. The next 8 bits are 00101 plus 111 from 0xFF, which gives 0x2F and leaves byte 1, bit 3,
// with 5 bits left.
TEST(BitSource, ReadsSequences) {
  const std::vector<std::uint8_t> bytes = {0xA5, 0xFF};
  BitSource s(bytes);
  EXPECT_EQ(s.available(), 16);
  EXPECT_EQ(s.readBits(3), 5u);
  EXPECT_EQ(s.BitOffset(), 3);
  EXPECT_EQ(s.readBits(8), 0x2Fu);
  EXPECT_EQ(s.ByteOffset(), 1);
  EXPECT_EQ(s.BitOffset(), 3);
  EXPECT_EQ(s.available(), 5);
  EXPECT_EQ(s.readBits(5), 0x1Fu);
  EXPECT_EQ(s.ByteOffset(), 2);
  EXPECT_EQ(s.BitOffset(), 0);
  EXPECT_EQ(s.available(), 0);
}

TEST(BitSource, TableOfReads) {
  const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF, 0x80};
  struct Step {
    int numBits;
    std::uint32_t value;
    int byteOffset, bitOffset;
  };
  // The 32-bit step starts on a byte boundary at byte 2 and packs bytes 2..5 big-endian into
  // 0x03040506.
  const Step steps[] = {
      {1, 0, 0, 1},   {6, 0, 0, 7},
      {2, 2, 1, 1},  // the last bit of 0x01, the first of 0x02
      {7, 2, 2, 0},   {32, 0x03040506u, 6, 0},
      {4, 0xF, 6, 4}, {5, 0x1F, 7, 1},
      {7, 0, 8, 0},
  };
  BitSource s(bytes);
  for (const Step& st : steps) {
    EXPECT_EQ(s.readBits(st.numBits), st.value) << st.numBits;
    EXPECT_EQ(s.ByteOffset(), st.byteOffset);
    EXPECT_EQ(s.BitOffset(), st.bitOffset);
  }
  EXPECT_EQ(s.available(), 0);
}

// Random reads of 1..32 bits are compared with a bit-by-bit reader until the next read would
// exceed available(), and the position ByteOffset*8 + BitOffset must track the bits consumed.
TEST(BitSource, UnalignedThirtyTwoBitReadsMatchANaiveReader) {
  std::mt19937 rng(1);
  std::vector<std::uint8_t> bytes(64);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  auto bit = [&](int i) { return (bytes[static_cast<std::size_t>(i / 8)] >> (7 - i % 8)) & 1u; };
  BitSource s(bytes);
  int pos = 0;
  while (true) {
    const int n = 1 + static_cast<int>(rng() % 32);
    if (n > s.available()) break;
    std::uint32_t expected = 0;
    for (int k = 0; k < n; k++) expected = (expected << 1) | bit(pos + k);
    ASSERT_EQ(s.readBits(n), expected) << "at bit " << pos << " reading " << n;
    pos += n;
    ASSERT_EQ(s.ByteOffset() * 8 + s.BitOffset(), pos);
  }
}

// Counts must lie in 1..32 and not exceed available().
TEST(BitSource, RejectsBadCounts) {
  const std::vector<std::uint8_t> bytes = {0xA5, 0xFF, 0x00, 0x11, 0x22};
  BitSource s(bytes);
  for (int bad : {33, 0, -1, INT_MIN, INT_MAX}) expectNumBitsError(s, bad);
  s.readBits(3);
  expectNumBitsError(s, 38);  // more than available
  EXPECT_EQ(s.readBits(32), 0x2FF80089u);
  expectNumBitsError(s, 6);  // 5 left
  // The refused read of 6 did not advance the source, so 5 bits remain.
  EXPECT_EQ(s.available(), 5);
  EXPECT_EQ(s.readBits(5), 2u);
  expectNumBitsError(s, 1);

  // An empty source has nothing available, so even a one-bit read is refused.
  BitSource empty(std::span<const std::uint8_t>{});
  EXPECT_EQ(empty.available(), 0);
  expectNumBitsError(empty, 1);
}
