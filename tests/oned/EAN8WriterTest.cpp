// EAN-8 writer: the check digit, the layout, and zbar reading it back.
#include <gtest/gtest.h>

#include <iostream>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/EAN8Writer.h"
#include "support/PeerTools.h"
#include "support/ZbarRoundTrip.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

namespace {
std::string bitsOf(const std::vector<bool>& modules) {
  std::string bits;
  for (bool b : modules) bits += b ? '1' : '0';
  return bits;
}
}  // namespace

TEST(EAN8Writer, LayoutOfGuardsAndDigits) {
  // 9638507 + check digit 4: L digits on the left, R digits (L bars and spaces swapped) on the right.
  const std::string expected =
      "101" "0001011" "0101111" "0111101" "0110111" "01010" "1001110" "1110010" "1000100" "1011100" "101";
  EXPECT_EQ(bitsOf(EAN8Writer().encode("9638507")), expected);
  EXPECT_EQ(bitsOf(EAN8Writer().encode("96385074")), expected);
}

TEST(EAN8Writer, AnEighthDigitIsTakenAsGiven) {
  // The 8-digit form is not verified: a wrong check digit is written as it stands.
  EXPECT_NO_THROW(EAN8Writer().encode("96385070"));
  EXPECT_NE(bitsOf(EAN8Writer().encode("96385070")), bitsOf(EAN8Writer().encode("96385074")));
}

TEST(EAN8Writer, ZbarReadsItBack) {
  if (!haveProgram("zbarimg")) GTEST_SKIP() << "zbarimg is not installed";
  struct Case {
    std::string contents;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"9638507", "96385074"},   // check digit appended
      {"96385074", "96385074"},  // check digit given
      {"0123456", "01234565"},   // every digit on one side or the other
      {"5678901", "56789010"},
      {"0000000", "00000000"},   // check digit 0
      {"1234567", "12345670"},
  };
  int images = 0, read = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contents);
    EAN8Writer writer;
    ZbarReadings r = zbarReadBack(writer, BarcodeFormat::EAN_8, c.contents, zbarOnly("ean8"));
    const std::vector<std::string> expected{c.expected};
    EXPECT_EQ(r.smallest, expected);
    EXPECT_EQ(r.scaled, expected);
    images += 2;
    read += (r.smallest == expected) + (r.scaled == expected);
  }
  std::cout << "[zbar] EAN_8: " << read << " of " << images << " images (" << cases.size() << " texts) read back\n";
}
