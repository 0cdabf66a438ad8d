// UPC-A writer: the check digit, the EAN-13 form behind it, and zbar reading it back.
#include <gtest/gtest.h>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/EAN13Writer.h"
#include "kodrin/oned/UPCAWriter.h"
#include "support/PeerTools.h"
#include "support/ZbarRoundTrip.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

TEST(UPCAWriter, IsTheEan13SymbolWithALeadingZero) {
  // 03600029145 + check digit 2 (3 x 0+6+0+2+1+5 + 3+0+0+9+4 = 58, (1000 - 58) mod 10 = 2).
  for (int width : {0, 250}) {
    const BitMatrix upc = UPCAWriter().encode("03600029145", BarcodeFormat::UPC_A, width, 10);
    EXPECT_EQ(upc, EAN13Writer().encode("0036000291452", BarcodeFormat::EAN_13, width, 10));
    EXPECT_EQ(upc, UPCAWriter().encode("036000291452", BarcodeFormat::UPC_A, width, 10));
  }
  EncodeHints hints;
  hints.set(EncodeHintType::MARGIN, 0);
  EXPECT_EQ(UPCAWriter().encode("03600029145", BarcodeFormat::UPC_A, 0, 0, &hints).Width(), 95);
}

TEST(UPCAWriter, WrongTwelfthDigitFailsTheChecksum) {
  try {
    UPCAWriter().encode("036000291453", BarcodeFormat::UPC_A, 0, 0);
    ADD_FAILURE() << "accepted a wrong check digit";
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Contents do not pass checksum");
  }
}

TEST(UPCAWriter, ZbarReadsItBack) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: run scripts/install-deps.sh";
  const std::vector<std::string> cases = {"03600029145", "036000291452", "12345678901",
                                          "98765432109", "00000000000",  "72527273070"};
  const std::vector<std::string> expected = {"036000291452", "036000291452", "123456789012",
                                             "987654321098", "000000000000", "725272730706"};
  // zbar reads UPC-A through its EAN-13 decoder; with UPC-A enabled as well it reports the twelve
  // digits rather than the EAN-13 form with a 0 in front.
  UPCAWriter writer;
  expectReadBack(
      "UPC_A", cases, expected,
      zbarReadBack(writer, BarcodeFormat::UPC_A, cases, {"-Sdisable", "-Sean13.enable", "-Supca.enable"}));
}
