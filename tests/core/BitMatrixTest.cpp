// BitMatrix: construction messages, bounds of bit access, regions, rows, rotation, scans,
// equality and text.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"
#include "support/ExpectError.h"

using namespace Kodrin;
using Kodrin::Testing::expectArgumentError;

namespace {

// Each bit is set when the low bit of rng() is 1, so about half the bits are on.
BitMatrix randomMatrix(std::mt19937& rng, int width, int height) {
  BitMatrix m(width, height);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      if (rng() & 1u) m.set(x, y);
  return m;
}

}  // namespace

// RowSize is the number of words per row: width 33 needs 2, so Bits() holds 2 * 2 = 4 words.
// Dimension works only on square matrices, and the one-argument constructor makes a square one.
TEST(BitMatrix, DimensionsAndMessages) {
  BitMatrix m(33, 2);
  EXPECT_EQ(m.Width(), 33);
  EXPECT_EQ(m.Height(), 2);
  EXPECT_EQ(m.RowSize(), 2);
  EXPECT_EQ(m.Bits().size(), 4u);
  EXPECT_EQ(BitMatrix(5).Dimension(), 5);
  expectArgumentError([&] { (void)m.Dimension(); }, "Can't call getDimension() on a non-square matrix");
  // Zero or negative values in either dimension are refused with the same message.
  for (auto [w, h] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-1, 5}, std::pair{5, INT_MIN}})
    expectArgumentError([&] { BitMatrix bad(w, h); }, "Both dimensions must be greater than 0");
  expectArgumentError([] { BitMatrix bad(0); }, "Both dimensions must be greater than 0");
}

// A 16384-square matrix, 2^28 bits, is accepted. One more column fails, and so do huge products
// such as INT_MAX by INT_MAX or INT_MAX by 1.
TEST(BitMatrix, SizeAboveTheCapIsRefused) {
  EXPECT_NO_THROW(BitMatrix(1 << 14));  // exactly 2^28 bits
  EXPECT_THROW(BitMatrix((1 << 14) + 1, 1 << 14), ArgumentException);
  EXPECT_THROW(BitMatrix(INT_MAX, INT_MAX), ArgumentException);
  EXPECT_THROW(BitMatrix(INT_MAX, 1), ArgumentException);
}

// As in BitArray, set with false is a no-op, so unset is the way to clear a single bit.
TEST(BitMatrix, IndexerWritesOnlyTrueAndUnsetClears) {
  BitMatrix m(10, 3);
  m.set(4, 2);
  m.set(4, 2, false);
  EXPECT_TRUE(m.get(4, 2));
  EXPECT_TRUE(m(4, 2));
  m.unset(4, 2);
  EXPECT_FALSE(m.get(4, 2));
  m.flip(9, 0);
  EXPECT_TRUE(m.get(9, 0));
  m.flip(9, 0);
  EXPECT_FALSE(m.get(9, 0));
  m.set(0, 0);
  m.clear();
  // After clear no bit is on, so the top-left search gives an empty result.
  EXPECT_FALSE(m.getTopLeftOnBit());
}

TEST(BitMatrix, BitAccessIsBoundsChecked) {
  BitMatrix m(40, 3);  // two words per row; x 40..63 are spare bits of each row
  m.set(63, 1);
  EXPECT_TRUE(m.get(63, 1));
  EXPECT_FALSE(m.get(0, 2));  // the spare bit stays in its own row
  struct Case {
    int x, y;
  };
  // Every case is out of range, with x outside 0..63 or y outside 0..2, and it must throw from all
  // four accessors.
  for (const Case c : {Case{64, 0}, Case{-1, 1}, Case{0, -1}, Case{-33, 2}, Case{0, 3}, Case{INT_MAX, 0},
                       Case{0, INT_MAX}, Case{INT_MIN, INT_MIN}}) {
    EXPECT_THROW(m.get(c.x, c.y), IndexOutOfRangeException) << c.x << "," << c.y;
    EXPECT_THROW(m.set(c.x, c.y), IndexOutOfRangeException) << c.x << "," << c.y;
    EXPECT_THROW(m.unset(c.x, c.y), IndexOutOfRangeException) << c.x << "," << c.y;
    EXPECT_THROW(m.flip(c.x, c.y), IndexOutOfRangeException) << c.x << "," << c.y;
  }
}

// Checks run in a fixed order: corner first, then size, then fit. The second case has both a
// negative top and zero sizes, and it reports the corner.
TEST(BitMatrix, SetRegionChecksInOrder) {
  BitMatrix m(10, 8);
  struct Case {
    int left, top, width, height;
    const char* message;
  };
  const Case cases[] = {
      {-1, 0, 1, 1, "Left and top must be nonnegative"},
      {0, -1, 0, 0, "Left and top must be nonnegative"},  // the first failing test wins
      {0, 0, 0, 1, "Height and width must be at least 1"},
      {0, 0, 1, 0, "Height and width must be at least 1"},
      {0, 0, 11, 20, "The region must fit inside the matrix"},
      {5, 0, 6, 1, "The region must fit inside the matrix"},
      {0, 7, 1, 2, "The region must fit inside the matrix"},
      {1, 1, INT_MAX, 1, "The region must fit inside the matrix"},  // would overflow as a sum
      {1, 1, 1, INT_MAX, "The region must fit inside the matrix"},
      {INT_MAX, 0, INT_MAX, 1, "The region must fit inside the matrix"},
  };
  for (const Case& c : cases)
    expectArgumentError([&] { m.setRegion(c.left, c.top, c.width, c.height); }, c.message);
  // None of the rejected calls wrote a bit.
  EXPECT_FALSE(m.getTopLeftOnBit());
}

TEST(BitMatrix, SetRegionFillsExactlyTheRectangle) {
  struct Case {
    int width, left, top, w, h;
  };
  // The cases are the whole matrix, a single corner bit, a region inside one word, bits 31..64
  // crossing two word boundaries, 96 bits over three full words, and bits 64..99 ending exactly at
  // width 100.
  for (const Case c : {Case{10, 0, 0, 10, 8}, Case{10, 9, 7, 1, 1}, Case{100, 30, 2, 5, 3},
                       Case{100, 31, 0, 34, 2}, Case{100, 0, 1, 96, 1}, Case{100, 64, 0, 36, 8}}) {
    BitMatrix m(c.width, 8);
    m.setRegion(c.left, c.top, c.w, c.h);
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < c.width; x++)
        ASSERT_EQ(m.get(x, y), x >= c.left && x < c.left + c.w && y >= c.top && y < c.top + c.h)
            << x << "," << y << " region " << c.left << "," << c.top << " " << c.w << "x" << c.h;
    // Nothing is written into the spare bits either.
    for (int y = 0; y < 8; y++)
      for (int x = c.width; x < m.RowSize() * 32; x++) ASSERT_FALSE(m.get(x, y));
  }
}

// getRow reuses the passed array only when it holds at least width bits. The 10-bit array is
// replaced by a 70-bit one, but the returned reference still refers to the caller's variable.
TEST(BitMatrix, GetRowReusesLongEnoughRows) {
  std::mt19937 rng(3);
  BitMatrix m = randomMatrix(rng, 70, 4);
  BitArray shortRow(10);
  BitArray& r1 = m.getRow(2, shortRow);
  EXPECT_EQ(&r1, &shortRow);
  EXPECT_EQ(shortRow.Size(), 70);  // replaced by a fresh row of the width

  // The 200-bit array is reused at its own size and cleared first, so bits 70..199 that were set
  // come back clear.
  BitArray longRow(200);
  longRow.setRange(0, 200);
  m.getRow(1, longRow);
  EXPECT_EQ(longRow.Size(), 200);  // reused and cleared
  for (int x = 0; x < 70; x++) ASSERT_EQ(longRow.get(x), m.get(x, 1));
  EXPECT_EQ(longRow.getNextSet(70), 200);

  BitArray fresh = m.getRow(3);
  for (int x = 0; x < 70; x++) ASSERT_EQ(fresh.get(x), m.get(x, 3));
  // Rows outside 0..3 throw.
  for (int y : {-1, 4, INT_MAX}) EXPECT_THROW(m.getRow(y, fresh), IndexOutOfRangeException);
}

// setRow copies RowSize words from the row: width 70 needs 3 words, and a 40-bit array has only 2.
TEST(BitMatrix, SetRowCopiesWordsAndRejectsShortRows) {
  BitMatrix m(70, 3);
  BitArray row(70);
  row.set(0);
  row.set(69);
  m.setRow(1, row);
  EXPECT_TRUE(m.get(0, 1));
  EXPECT_TRUE(m.get(69, 1));
  EXPECT_FALSE(m.get(0, 0));
  EXPECT_THROW(m.setRow(0, BitArray(40)), IndexOutOfRangeException);  // two words, three needed
  EXPECT_THROW(m.setRow(3, row), IndexOutOfRangeException);
  EXPECT_THROW(m.setRow(-1, row), IndexOutOfRangeException);
}

// rotate180 maps (x, y) to (w-1-x, h-1-y), so the bit at (0,0) of a 3x3 matrix moves to (2,2).
TEST(BitMatrix, Rotate180) {
  BitMatrix three(3, 3);
  three.set(0, 0);
  three.rotate180();
  EXPECT_EQ(three.getTopLeftOnBit(), (std::array<int, 2>{2, 2}));
  EXPECT_EQ(three.getBottomRightOnBit(), (std::array<int, 2>{2, 2}));

  std::mt19937 rng(5);
  // Widths 33, 65 and 100 leave spare bits in each row; the loop checks every real bit and that
  // rotating twice restores the original.
  for (auto [w, h] :
       {std::pair{1, 1}, std::pair{33, 5}, std::pair{64, 4}, std::pair{65, 7}, std::pair{100, 1}}) {
    const BitMatrix original = randomMatrix(rng, w, h);
    BitMatrix m = original.Clone();
    m.rotate180();
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) ASSERT_EQ(m.get(x, y), original.get(w - 1 - x, h - 1 - y)) << w << "x" << h;
    m.rotate180();
    EXPECT_EQ(m, original);
  }
}

// On an empty matrix the enclosing rectangle and both corner searches return empty results.
TEST(BitMatrix, EnclosingRectangleAndCornerBits) {
  BitMatrix m(40, 10);
  EXPECT_FALSE(m.getEnclosingRectangle());
  EXPECT_FALSE(m.getTopLeftOnBit());
  EXPECT_FALSE(m.getBottomRightOnBit());
  m.set(5, 7);
  EXPECT_EQ(m.getEnclosingRectangle(), (std::array<int, 4>{5, 7, 0, 0}));  // differences, not counts
  m.clear();
  m.set(2, 3);
  m.set(10, 4);
  // With bits at (2,3) and (10,4), the result is left 2, top 3, width 10-2 = 8 and height 4-3 = 1.
  EXPECT_EQ(m.getEnclosingRectangle(), (std::array<int, 4>{2, 3, 8, 1}));
  m.set(35, 1);
  m.set(0, 9);
  EXPECT_EQ(m.getEnclosingRectangle(), (std::array<int, 4>{0, 1, 35, 8}));
  // The corner searches scan in row-major order: (35,1) comes before (2,3) because its row is
  // earlier, and (0,9) is the last set bit.
  EXPECT_EQ(m.getTopLeftOnBit(), (std::array<int, 2>{35, 1}));
  EXPECT_EQ(m.getBottomRightOnBit(), (std::array<int, 2>{0, 9}));
  m.set(31, 9);
  m.set(33, 9);
  // Row 9 now has bits 0, 31 and 33, so the last set bit is 33, which is in the row's second word.
  EXPECT_EQ(m.getBottomRightOnBit(), (std::array<int, 2>{33, 9}));
}

// A clone is equal and hashes the same, and flipping its last bit breaks equality. Equality also
// needs the same width and height, not just the same bit count.
TEST(BitMatrix, EqualsHashAndClone) {
  std::mt19937 rng(9);
  const BitMatrix a = randomMatrix(rng, 45, 6);
  BitMatrix b = a.Clone();
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  b.flip(44, 5);
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(BitMatrix(4, 2) == BitMatrix(2, 4));
  EXPECT_FALSE(BitMatrix(4, 2) == BitMatrix(5, 2));

  // h starts at 30752*width + 31*height + rowSize, then h = 31*h + word, wrapping at 32 bits.
  BitMatrix small(3, 2);
  // A 3x2 matrix has RowSize 1 and two zero words, so the start value is multiplied by 31 twice.
  EXPECT_EQ(small.GetHashCode(), static_cast<std::int32_t>(((30752u * 3 + 31u * 2 + 1) * 31u) * 31u));
  std::uint32_t h = 30752u * 45 + 31u * 6 + 2;
  for (std::uint32_t w : a.Bits()) h = 31u * h + w;
  EXPECT_EQ(a.GetHashCode(), static_cast<std::int32_t>(h));
}

// Each bit is written as two characters, "X " when set or "  " when clear, and each row ends with
// a newline.
TEST(BitMatrix, ToString) {
  EXPECT_EQ(BitMatrix(2, 3).ToString(), "    \n    \n    \n");
  BitMatrix m(3, 2);
  m.set(0, 0);
  m.set(2, 1);
  EXPECT_EQ(m.ToString(), "X     \n    X \n");
}
