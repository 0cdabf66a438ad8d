// EAN-8 writer: the check digit, the layout, and zbar reading it back.
#include <gtest/gtest.h>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/EAN8Writer.h"
#include "support/ExpectError.h"
#include "support/PeerTools.h"
#include "support/ZbarRoundTrip.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

TEST(EAN8Writer, LayoutOfGuardsAndDigits) {
  // 9638507 + check digit 4: L digits on the left, R digits (L bars and spaces swapped) on the right.
  const std::string expected =
      "101"
      "0001011"
      "0101111"
      "0111101"
      "0110111"
      "01010"
      "1001110"
      "1110010"
      "1000100"
      "1011100"
      "101";
  EXPECT_EQ(bitString(EAN8Writer().encode("9638507")), expected);
  EXPECT_EQ(bitString(EAN8Writer().encode("96385074")), expected);
}

TEST(EAN8Writer, AnEighthDigitMustBeTheCheckDigit) {
  // A wrong check digit would make a symbol every reader rejects: it is refused, as for EAN-13.
  EXPECT_THROW_MSG(EAN8Writer().encode("96385070"), ArgumentException, "Contents do not pass checksum");
  EXPECT_EQ(bitString(EAN8Writer().encode("96385074")), bitString(EAN8Writer().encode("9638507")));
}

TEST(EAN8Writer, ZbarReadsItBack) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: run scripts/install-deps.sh";
  const std::vector<std::string> cases = {
      "9638507",   // check digit appended
      "96385074",  // check digit given
      "0123456",   // every digit on one side or the other
      "5678901",
      "0000000",  // check digit 0
      "1234567",
  };
  const std::vector<std::string> expected = {"96385074", "96385074", "01234565",
                                             "56789010", "00000000", "12345670"};
  EAN8Writer writer;
  expectReadBack("EAN_8", cases, expected,
                 zbarReadBack(writer, BarcodeFormat::EAN_8, cases, zbarOnly("ean8")));
}
