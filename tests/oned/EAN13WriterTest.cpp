// EAN-13 writer: the parity of the first digit, the checksum rule, and zbar reading it back.
#include <gtest/gtest.h>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/EAN13Writer.h"
#include "support/PeerTools.h"
#include "support/ZbarRoundTrip.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

TEST(EAN13Writer, LayoutOfGuardsAndDigits) {
  // 5901234123457: first digit 5 gives the parity L G G L L G to the next six digits.
  const std::string expected =
      "101"
      "0001011"
      "0100111"
      "0110011"
      "0010011"
      "0111101"
      "0011101"
      "01010"
      "1100110"
      "1101100"
      "1000010"
      "1011100"
      "1001110"
      "1000100"
      "101";
  EXPECT_EQ(bitString(EAN13Writer().encode("590123412345")), expected);
  EXPECT_EQ(bitString(EAN13Writer().encode("5901234123457")), expected);
  EXPECT_EQ(expected.size(), 95u);
}

TEST(EAN13Writer, ThirteenDigitsMustPassTheChecksum) {
  EXPECT_NO_THROW(EAN13Writer().encode("5901234123457"));
  for (char last : std::string("012345689")) {
    try {
      EAN13Writer().encode(std::string("590123412345") + last);
      ADD_FAILURE() << "accepted check digit " << last;
    } catch (const ArgumentException& e) {
      EXPECT_STREQ(e.what(), "Contents do not pass checksum");
    }
  }
}

TEST(EAN13Writer, ZbarReadsItBack) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: run scripts/install-deps.sh";
  // One text per first digit, so every parity pattern is drawn; both input lengths.
  const std::vector<std::string> cases = {
      "012345678901", "123456789012", "2345678901234", "345678901234",  "456789012345", "5901234123457",
      "678901234567", "789012345678", "890123456789",  "9780201379624", "000000000000",
  };
  const std::vector<std::string> expected = {
      "0123456789012", "1234567890128", "2345678901234", "3456789012340", "4567890123456", "5901234123457",
      "6789012345678", "7890123456784", "8901234567890", "9780201379624", "0000000000000",
  };
  EAN13Writer writer;
  expectReadBack("EAN_13", cases, expected,
                 zbarReadBack(writer, BarcodeFormat::EAN_13, cases, zbarOnly("ean13")));
}
