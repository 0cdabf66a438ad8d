// Symbol layout: format and version words against the decoder's tables, function patterns
// against the decoder's map of them, and the data capacity every version leaves.
#include <gtest/gtest.h>

#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/decoder/FormatInformation.h"
#include "kodrin/qrcode/encoder/MatrixUtil.h"
#include "support/ExpectError.h"

using namespace Kodrin;
using namespace Kodrin::QrCode::Internal;

namespace {

int toInt(const BitArray& bits) {
  int v = 0;
  for (int i = 0; i < bits.Size(); i++) v = (v << 1) | (bits.get(i) ? 1 : 0);
  return v;
}

}  // namespace

TEST(MatrixUtil, BchRemainders) {
  EXPECT_EQ(MatrixUtil::calculateBCHCode(5, 0x537), 0xDCu);
  EXPECT_EQ(MatrixUtil::calculateBCHCode(0x13, 0x537), 0x1C2u);
  EXPECT_EQ(MatrixUtil::calculateBCHCode(0x1B, 0x537), 0x214u);
  EXPECT_EQ(MatrixUtil::calculateBCHCode(7, 0x1F25), 0xC94u);
  EXPECT_EQ(MatrixUtil::calculateBCHCode(0, 0x1F25), 0u);
  Testing::expectArgumentError([] { MatrixUtil::calculateBCHCode(1, 0); }, "0 polynomial");
  EXPECT_EQ(MatrixUtil::findMSBSet(0), 0);
  EXPECT_EQ(MatrixUtil::findMSBSet(1), 1);
  EXPECT_EQ(MatrixUtil::findMSBSet(0x537), 11);
  EXPECT_EQ(MatrixUtil::findMSBSet(0x80000000u), 32);
}

// Every format word the encoder writes is the one the decoder's table lists for (level, mask).
TEST(MatrixUtil, FormatWordsMatchTheDecodersTable) {
  for (int ordinal = 0; ordinal < 4; ordinal++) {
    const ErrorCorrectionLevel& level = *ErrorCorrectionLevel::forOrdinal(ordinal);
    for (int mask = 0; mask < 8; mask++) {
      BitArray bits;
      MatrixUtil::makeTypeInfoBits(level, mask, bits);
      ASSERT_EQ(bits.Size(), 15);
      const int value = (level.Bits() << 3) | mask;
      EXPECT_EQ(toInt(bits), FORMAT_INFO_DECODE_LOOKUP[static_cast<std::size_t>(value)][0])
          << level.Name() << mask;
    }
  }
}

TEST(MatrixUtil, VersionWordsMatchTheDecodersTable) {
  for (int v = 7; v <= 40; v++) {
    BitArray bits;
    MatrixUtil::makeVersionInfoBits(Version::getVersionForNumber(v), bits);
    ASSERT_EQ(bits.Size(), 18);
    EXPECT_EQ(toInt(bits), VERSION_DECODE_INFO[static_cast<std::size_t>(v - 7)]) << v;
  }
}

// Before the data goes in, exactly the decoder's function modules are placed, and the cells left
// hold every codeword plus the standard's remainder bits (0, 3, 4 or 7).
TEST(MatrixUtil, FunctionPatternsLeaveExactlyTheDataCells) {
  auto remainderBits = [](int v) {
    if (v == 1 || v >= 35) return 0;
    if (v <= 6) return 7;
    if (v <= 13) return 0;
    if (v <= 20 || v >= 28) return 3;
    return 4;
  };
  for (int v = 1; v <= 40; v++) {
    SCOPED_TRACE(v);
    const Version& version = Version::getVersionForNumber(v);
    const int size = version.DimensionForVersion();
    ByteMatrix m(size, size);
    MatrixUtil::clearMatrix(m);
    MatrixUtil::embedBasicPatterns(version, m);
    MatrixUtil::embedTypeInfo(*ErrorCorrectionLevel::M, 3, m);
    MatrixUtil::maybeEmbedVersionInfo(version, m);
    const BitMatrix function = version.buildFunctionPattern();
    int empty = 0;
    int mismatches = 0;
    for (int y = 0; y < size; y++) {
      for (int x = 0; x < size; x++) {
        const bool placed = !MatrixUtil::isEmpty(m.get(x, y));
        empty += placed ? 0 : 1;
        mismatches += placed != function.get(x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(empty, version.TotalCodewords() * 8 + remainderBits(v));
    // The always-dark module and the timing patterns.
    EXPECT_EQ(m.get(8, size - 8), 1);
    for (int i = 8; i < size - 8; i++) {
      EXPECT_EQ(m.get(i, 6), i % 2 == 0 ? 1 : 0);
      EXPECT_EQ(m.get(6, i), i % 2 == 0 ? 1 : 0);
    }
  }
}

// The two copies of the format word read back as the decoder reads them.
TEST(MatrixUtil, FormatCopiesDecode) {
  const int size = 25;
  for (int mask = 0; mask < 8; mask++) {
    ByteMatrix m(size, size);
    MatrixUtil::clearMatrix(m);
    MatrixUtil::embedTypeInfo(*ErrorCorrectionLevel::H, mask, m);
    int first = 0;
    for (int x = 0; x <= 5; x++) first = (first << 1) | m.get(x, 8);
    first = (first << 1) | m.get(7, 8);
    first = (first << 1) | m.get(8, 8);
    first = (first << 1) | m.get(8, 7);
    for (int y = 5; y >= 0; y--) first = (first << 1) | m.get(8, y);
    int second = 0;
    for (int y = size - 1; y >= size - 7; y--) second = (second << 1) | m.get(8, y);
    for (int x = size - 8; x < size; x++) second = (second << 1) | m.get(x, 8);
    const auto info = FormatInformation::decodeFormatInformation(first, second);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->ErrorCorrectionLevel()->Name(), "H");
    EXPECT_EQ(info->DataMask(), mask);
    EXPECT_EQ(first, second);
  }
}

TEST(MatrixUtil, DataBitsRunInTheTwoColumnZigzag) {
  // Version 1: the first bits fill the bottom-right 2 x 4 cells upwards, right column first.
  const Version& version = Version::getVersionForNumber(1);
  ByteMatrix m(21, 21);
  MatrixUtil::clearMatrix(m);
  MatrixUtil::embedBasicPatterns(version, m);
  MatrixUtil::embedTypeInfo(*ErrorCorrectionLevel::L, 0, m);
  BitArray bits;
  bits.appendBits(0xA5, 8);  // 1010 0101
  for (int i = 1; i < 26; i++) bits.appendBits(0, 8);
  MatrixUtil::embedDataBits(bits, -1, m);
  const int expected[8][3] = {{20, 20, 1}, {19, 20, 0}, {20, 19, 1}, {19, 19, 0},
                              {20, 18, 0}, {19, 18, 1}, {20, 17, 0}, {19, 17, 1}};
  for (const auto& e : expected) EXPECT_EQ(m.get(e[0], e[1]), e[2]) << e[0] << "," << e[1];
}
