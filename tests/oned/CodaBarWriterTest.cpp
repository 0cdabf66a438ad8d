// Codabar writer: start/stop characters and their aliases, widths, and zbar reading it back.
#include <gtest/gtest.h>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/CodaBarWriter.h"
#include "support/ExpectError.h"
#include "support/PeerTools.h"
#include "support/ZbarRoundTrip.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

TEST(CodaBarWriter, StartStopAliasesAreWrittenAsABCD) {
  CodaBarWriter writer;
  EXPECT_EQ(bitString(writer.encode("t123n")), bitString(writer.encode("A123B")));
  EXPECT_EQ(bitString(writer.encode("*9E")), bitString(writer.encode("c9d")));
  EXPECT_NO_THROW(writer.encode("A1B"));
  EXPECT_THROW_MSG(writer.encode("A1N"), ArgumentException,
                   "Codabar should start/end with A, B, C, D, or start/end with T, N, *, E");
}

TEST(CodaBarWriter, WidthsAndGaps) {
  // "A" = 0x1A: b s b S B s b S... as 7 elements from bit 6: 0011010 -> 1 1 2 2 1 2 1.
  EXPECT_EQ(bitString(CodaBarWriter().encode("AA")),
            "1011001001"
            "0"
            "1011001001");
  // 20 for start and stop, 9 per digit, '-' or '$', 10 per '/', ':', '+', '.', a gap between characters.
  EXPECT_EQ(CodaBarWriter().encode("A0-$/:+.B").size(), 20u + 3u * 9u + 4u * 10u + 8u);
}

TEST(CodaBarWriter, AcceptsAnyFormat) {
  // The Codabar writer has no format check of its own.
  const BitMatrix m = CodaBarWriter().encode("A1B", BarcodeFormat::QR_CODE, 0, 0);
  EXPECT_EQ(m.Width(), static_cast<int>(CodaBarWriter().encode("A1B").size()) + 10);
}

TEST(CodaBarWriter, ZbarReadsItBack) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: run scripts/install-deps.sh";
  const std::vector<std::string> cases = {
      "A1B",                             // shortest zbar reads
      "A0123456789-$:/.+B",              // every data character
      "C" + std::string(70, '5') + "D",  // long
      "t31117013206375n",                // lower-case aliases
      "*12345E",
      "d40156c",
  };
  // zbar reports the start and stop characters as A..D.
  const std::vector<std::string> expected = {
      "A1B", "A0123456789-$:/.+B", "C" + std::string(70, '5') + "D", "A31117013206375B", "C12345D", "D40156C",
  };
  CodaBarWriter writer;
  expectReadBack("CODABAR", cases, expected,
                 zbarReadBack(writer, BarcodeFormat::CODABAR, cases, zbarOnly("codabar")));
}
