// MSI writer: the module sequence, compared with zint's for the same digits (zbar reads no MSI).
#include <gtest/gtest.h>

#include <iostream>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/MSIWriter.h"
#include "support/PeerTools.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

TEST(MSIWriter, ModuleSequenceOfOneDigit) {
  // Start 110, the digit 5 = 0101 as 100 110 100 110, end 1001.
  EXPECT_EQ(bitString(MSIWriter().encode("5")),
            "110"
            "100110100110"
            "1001");
  EXPECT_EQ(MSIWriter().encode("0123456789").size(), 3u + 12u * 10u + 4u);
}

TEST(MSIWriter, SameModulesAsZint) {
  ASSERT_TRUE(haveProgram("zint")) << "zint is missing: run scripts/install-deps.sh";
  // zint's MSI without check digit (its default) draws the same start, bits and end, so the two
  // sequences must match module for module. The writer adds no check digit either.
  const std::vector<std::string> cases = {"0",          "7",       "0123456789",
                                          "9876543210", "1234567", std::string(60, '8')};
  int same = 0;
  for (const auto& digits : cases) {
    SCOPED_TRACE(digits);
    const auto rows = zintDump("MSI_PLESSEY", digits);
    ASSERT_EQ(rows.size(), 1u);
    std::string zint = rows[0];
    zint.erase(zint.find_last_of('1') + 1);  // the hex dump pads the row with 0s
    EXPECT_EQ(bitString(MSIWriter().encode(digits)), zint);
    same += bitString(MSIWriter().encode(digits)) == zint;
  }
  std::cout << "[zint] MSI: " << same << " of " << cases.size() << " module sequences identical\n";
}
