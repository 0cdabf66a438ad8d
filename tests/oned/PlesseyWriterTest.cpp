// Plessey writer: the sequence with its white border, and its start, data and CRC bits compared
// with zint's for the same text (zbar reads no Plessey).
#include <gtest/gtest.h>

#include <iostream>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/PlesseyWriter.h"
#include "support/PeerTools.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

namespace {

// The runs of a module string, alternating colours, starting with the colour of the first module.
std::vector<int> runsOf(const std::string& bits) {
  std::vector<int> runs;
  for (std::size_t i = 0; i < bits.size();) {
    std::size_t j = i;
    while (j < bits.size() && bits[j] == bits[i]) j++;
    runs.push_back(static_cast<int>(j - i));
    i = j;
  }
  return runs;
}

// The bits of the symbol's (bar, space) pairs, read from its first bar: a bar wider than the space
// after it is a 1. `count` pairs are read.
std::string pairBits(const std::vector<int>& runs, std::size_t firstBar, std::size_t count) {
  std::string bits;
  for (std::size_t k = 0; k < count; k++) {
    const int bar = runs.at(firstBar + 2 * k);
    const int space = runs.at(firstBar + 2 * k + 1);
    bits += bar > space ? '1' : '0';
  }
  return bits;
}

}  // namespace

TEST(PlesseyWriter, SequenceCarriesAWhiteBorderOfOneHundredModules) {
  const std::vector<bool> modules = PlesseyWriter().encode("1A");
  ASSERT_EQ(modules.size(), 100u * 2u + 625u);
  for (int i = 0; i < 100; i++) {
    EXPECT_FALSE(modules[static_cast<std::size_t>(i)]);
    EXPECT_FALSE(modules[modules.size() - 1 - static_cast<std::size_t>(i)]);
  }
  EXPECT_TRUE(modules[100]);
  EXPECT_TRUE(modules[modules.size() - 101]);
  // So the smallest matrix is 10 (the default margin) wider than the sequence.
  EXPECT_EQ(PlesseyWriter().encode("1A", BarcodeFormat::PLESSEY, 0, 0).Width(), 100 * 2 + 625 + 10);
}

TEST(PlesseyWriter, DigitsGoLeastSignificantBitFirst) {
  // After the start (1101), the digit 1 = bits 1000 and then the eight CRC bits.
  const std::vector<int> runs = runsOf(bitString(PlesseyWriter().encode("1")));
  // runs[0] is the white border; pairs start at runs[1].
  EXPECT_EQ(pairBits(runs, 1, 8),
            "1101"
            "1000");
}

TEST(PlesseyWriter, SameStartDataAndCrcBitsAsZint) {
  ASSERT_TRUE(haveProgram("zint")) << "zint is missing: run scripts/install-deps.sh";
  // zint draws a bit on 4 modules (bar 3 + space 1 for a 1, bar 1 + space 3 for a 0) where this
  // writer uses a 25-unit grid (14 + 11 and 5 + 20), so the comparison is made bit by bit: the
  // start bits, the data bits and the eight CRC bits must agree. The stop differs by design and is
  // not compared: this writer ends with a 25-unit termination bar and its own end pattern, zint
  // with its stop character.
  const std::vector<std::string> cases = {"0", "1", "F", "0123456789ABCDEF", "12AB", "DEADBEEF", "8000000"};
  int same = 0;
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    const std::size_t bitCount = 4 + 4 * text.size() + 8;
    const std::string ours = pairBits(runsOf(bitString(PlesseyWriter().encode(text))), 1, bitCount);
    const auto rows = zintDump("PLESSEY", text);
    ASSERT_EQ(rows.size(), 1u);
    const std::string zint = pairBits(runsOf(rows[0]), 0, bitCount);
    EXPECT_EQ(ours, zint);
    same += ours == zint;
  }
  std::cout << "[zint] PLESSEY: " << same << " of " << cases.size()
            << " start+data+CRC bit strings identical\n";
}
