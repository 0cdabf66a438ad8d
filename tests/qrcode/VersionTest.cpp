// The version table against properties that the symbol layout itself fixes: the data modules
// left by the function pattern hold exactly the version's codewords (plus 0 to 7 remainder bits),
// every level partitions the same codewords, and the version information words are BCH codes.
#include <gtest/gtest.h>

#include <bit>

#include "kodrin/core/ErrorCorrectionLevel.h"
#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/decoder/FormatInformation.h"
#include "kodrin/qrcode/decoder/Mode.h"
#include "kodrin/qrcode/decoder/Version.h"

namespace Kodrin::QrCode::Internal {
namespace {

const std::shared_ptr<const ErrorCorrectionLevel>* const LEVELS[] = {
    &ErrorCorrectionLevel::L, &ErrorCorrectionLevel::M, &ErrorCorrectionLevel::Q, &ErrorCorrectionLevel::H};

// Remainder of value * x^degree divided by the generator polynomial over GF(2).
int bchCode(int value, int poly, int degree) {
  auto width = [](int v) { return static_cast<int>(std::bit_width(static_cast<unsigned>(v))); };
  int x = value << degree;
  while (width(x) >= width(poly)) x ^= poly << (width(x) - width(poly));
  return (value << degree) | x;
}

TEST(VersionTest, CodewordsFillTheDataModulesOfEveryVersion) {
  for (int number = 1; number <= 40; ++number) {
    const Version& version = Version::getVersionForNumber(number);
    int dimension = version.DimensionForVersion();
    ASSERT_EQ(dimension, 17 + 4 * number);
    BitMatrix function = version.buildFunctionPattern();
    int dataModules = 0;
    for (int y = 0; y < dimension; ++y)
      for (int x = 0; x < dimension; ++x) dataModules += function.get(x, y) ? 0 : 1;
    // The dark module beside the bottom-left format area is covered by the region (8, dim - 8).
    EXPECT_EQ(dataModules / 8, version.TotalCodewords()) << "version " << number;
    EXPECT_LT(dataModules - 8 * version.TotalCodewords(), 8) << "version " << number;
    for (auto* level : LEVELS) {
      const auto& blocks = version.getECBlocksForLevel(**level);
      int total = 0;
      for (const auto& group : blocks.getECBlocks())
        total += group.Count() * (group.DataCodewords() + blocks.ECCodewordsPerBlock());
      EXPECT_EQ(total, version.TotalCodewords()) << "version " << number << " level " << (*level)->Name();
    }
  }
}

TEST(VersionTest, AlignmentCentresAreEvenlySpacedFromSixToTheLastTrack) {
  for (int number = 2; number <= 40; ++number) {
    const auto& centers = Version::getVersionForNumber(number).AlignmentPatternCenters();
    ASSERT_EQ(static_cast<int>(centers.size()), number / 7 + 2) << number;
    EXPECT_EQ(centers.front(), 6);
    EXPECT_EQ(centers.back(), 17 + 4 * number - 7);
    // All steps after the first are equal and even.
    for (std::size_t i = 2; i < centers.size(); ++i)
      EXPECT_EQ(centers[i] - centers[i - 1], centers.back() - centers[centers.size() - 2]);
    EXPECT_EQ((centers.back() - centers[centers.size() - 2]) % 2, 0);
  }
  EXPECT_TRUE(Version::getVersionForNumber(1).AlignmentPatternCenters().empty());
}

TEST(VersionTest, VersionAndFormatWordsAreTheirBchCodes) {
  for (int number = 7; number <= 40; ++number)
    EXPECT_EQ(VERSION_DECODE_INFO[static_cast<std::size_t>(number - 7)], bchCode(number, 0x1F25, 12))
        << number;
  for (int value = 0; value < 32; ++value) {
    EXPECT_EQ(FORMAT_INFO_DECODE_LOOKUP[static_cast<std::size_t>(value)][0],
              bchCode(value, 0x537, 10) ^ 0x5412);
    EXPECT_EQ(FORMAT_INFO_DECODE_LOOKUP[static_cast<std::size_t>(value)][1], value);
  }
}

TEST(VersionTest, LookupsByNumberDimensionAndVersionBits) {
  EXPECT_THROW(Version::getVersionForNumber(0), ArgumentException);
  EXPECT_THROW(Version::getVersionForNumber(41), ArgumentException);
  EXPECT_EQ(Version::getProvisionalVersionForDimension(21)->VersionNumber(), 1);
  EXPECT_EQ(Version::getProvisionalVersionForDimension(177)->VersionNumber(), 40);
  for (int dimension : {17, 19, 22, 23, 24, 181, -3, 0})
    EXPECT_EQ(Version::getProvisionalVersionForDimension(dimension), nullptr) << dimension;
  for (int number = 7; number <= 40; ++number) {
    int word = VERSION_DECODE_INFO[static_cast<std::size_t>(number - 7)];
    EXPECT_EQ(Version::decodeVersionInformation(word)->VersionNumber(), number);
    // Three flipped bits are corrected; the words are eight apart so four may land anywhere.
    EXPECT_EQ(Version::decodeVersionInformation(word ^ 0x20101)->VersionNumber(), number);
  }
  EXPECT_EQ(Version::decodeVersionInformation(0x3FFFF), nullptr);
}

TEST(VersionTest, LevelsModesAndFormatInformation) {
  EXPECT_EQ(ErrorCorrectionLevel::forBits(0), ErrorCorrectionLevel::M);
  EXPECT_EQ(ErrorCorrectionLevel::forBits(1), ErrorCorrectionLevel::L);
  EXPECT_EQ(ErrorCorrectionLevel::forBits(2), ErrorCorrectionLevel::H);
  EXPECT_EQ(ErrorCorrectionLevel::forBits(3), ErrorCorrectionLevel::Q);
  EXPECT_THROW(ErrorCorrectionLevel::forBits(4), ArgumentException);
  EXPECT_THROW(ErrorCorrectionLevel::forBits(-1), ArgumentException);
  EXPECT_EQ(ErrorCorrectionLevel::Q->toString(), "Q");
  EXPECT_EQ(ErrorCorrectionLevel::H->Ordinal(), 3);

  for (int bits : {6, 10, 11, 12, 14, 15, 16, -1})
    EXPECT_THROW(Mode::forBits(bits), ArgumentException) << bits;
  EXPECT_EQ(&Mode::forBits(0xD), &Mode::HANZI);
  const Version& v9 = Version::getVersionForNumber(9);
  const Version& v10 = Version::getVersionForNumber(10);
  const Version& v27 = Version::getVersionForNumber(27);
  EXPECT_EQ(Mode::NUMERIC.getCharacterCountBits(v9), 10);
  EXPECT_EQ(Mode::NUMERIC.getCharacterCountBits(v10), 12);
  EXPECT_EQ(Mode::NUMERIC.getCharacterCountBits(v27), 14);
  EXPECT_EQ(Mode::BYTE.getCharacterCountBits(v10), 16);
  try {
    Mode::ECI.getCharacterCountBits(v9);
    FAIL();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Character count doesn't apply to this mode");
  }

  // Exact copy 1 with a broken copy 2; three errors; four errors in both copies fail.
  auto info = FormatInformation::decodeFormatInformation(0x789D, 0);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->ErrorCorrectionLevel(), ErrorCorrectionLevel::L);
  EXPECT_EQ(info->DataMask(), 3);
  EXPECT_EQ(FormatInformation::decodeFormatInformation(0x789D ^ 0x0007, 0x789D ^ 0x0007), info);
  // Four errors are never corrected back to the original (they may land near another word).
  auto four = FormatInformation::decodeFormatInformation(0x789D ^ 0x000F, 0x789D ^ 0x000F);
  EXPECT_TRUE(!four || !(*four == *info));
  // An unmasked word (0x789D ^ 0x5412) still decodes through the second lookup.
  EXPECT_EQ(FormatInformation::decodeFormatInformation(0x789D ^ 0x5412, 0x789D ^ 0x5412), info);
  EXPECT_EQ(FormatInformation::numBitsDiffering(0x0F0F0F0F, 0x0), 16);
}

}  // namespace
}  // namespace Kodrin::QrCode::Internal
