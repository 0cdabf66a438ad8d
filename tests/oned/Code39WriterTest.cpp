// Code 39 writer: widths, the asterisk, the limits, and zbar reading it back.
#include <gtest/gtest.h>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/Code39Writer.h"
#include "support/PeerTools.h"
#include "support/ZbarRoundTrip.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

TEST(Code39Writer, ModuleSequenceOfOneCharacter) {
  // '*' = 0x094 (n n n W n W n W n... read from bit 8): start, gap, 'A' = 0x109, gap, stop.
  const std::string bits = bitString(Code39Writer().encode("A"));
  const std::string asterisk = "100101101101";  // b s b S b S b s b with wide = 2
  const std::string a = "110101001011";
  EXPECT_EQ(bits, asterisk + "0" + a + "0" + asterisk);
  // Width = 25 + length + the character widths (12 for every character of the table).
  EXPECT_EQ(Code39Writer().encode("CODE39").size(), 25u + 6u + 6u * 12u);
}

TEST(Code39Writer, AsteriskInsideTheTextIsRefused) {
  // '*' is the start/stop character: inside the data it ends the symbol for every reader.
  for (const char* text : {"A*B", "*", "AB*"}) {
    try {
      Code39Writer().encode(text);
      ADD_FAILURE() << text << " was accepted";
    } catch (const ArgumentException& e) {
      EXPECT_STREQ(e.what(), "Requested contents contains a not encodable character: '*'");
    }
  }
}

TEST(Code39Writer, ZbarReadsItBack) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: run scripts/install-deps.sh";
  const std::vector<std::string> cases = {
      "A",                                            // shortest
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",  // the whole alphabet
      std::string(80, '7'),                           // longest
      "CODE 39",
      "$12.50/+%",
      "HELLO-WORLD",
  };
  Code39Writer writer;
  expectReadBack("CODE_39", cases, cases,
                 zbarReadBack(writer, BarcodeFormat::CODE_39, cases, zbarOnly("code39")));
}
