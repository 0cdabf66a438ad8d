// The Code 93 reader: zint's symbols (which carry the C and K check characters) read exactly under
// degradations, full-ASCII shift pairs, and wrong check characters rejected.
#include <gtest/gtest.h>

#include "kodrin/oned/Code93Reader.h"
#include "support/LinearSymbols.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

TEST(Code93ReaderTest, ReadsZintSymbolsUnderDegradations) {
  const std::string cases[] = {"A",       "CODE93",    "0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                               "-. $/+%", "Code 93\t!"};
  std::uint32_t seed = 20;
  for (const auto& data : cases) {
    SCOPED_TRACE(data);
    expectReadsUnderDegradations(zintModules("25", data), BarcodeFormat::CODE_93, data, {}, seed++);
  }
}

TEST(Code93ReaderTest, FullAsciiAndChecks) {
  const std::string all = "az\r\x01!/:;?[_{~@`\x7f\x1b";
  auto result = readLinear(drawModules(zintModules("25", all), 2), BarcodeFormat::CODE_93);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Text(), all);

  // Flip one data character to another of the same width: the C check fails.
  const std::string good = zintModules("25", "AB");
  Code93Reader reader;
  auto rowOf = [](const std::string& modules) {
    BitArray row(static_cast<int>(modules.size()) + 20);
    for (std::size_t i = 0; i < modules.size(); ++i)
      if (modules[i] == '1') row.set(static_cast<int>(i) + 10);
    return row;
  };
  ASSERT_NE(reader.decodeRow(0, rowOf(good), nullptr), nullptr);
  // Characters are 9 modules after the 9-module start: replace 'A' (0x1A8) by 'C' (0x1A2).
  std::string bad = good;
  bad.replace(9, 9, "110100010");
  EXPECT_EQ(reader.decodeRow(0, rowOf(bad), nullptr), nullptr);
  // Without the termination bar there is no symbol.
  EXPECT_EQ(reader.decodeRow(0, rowOf(good.substr(0, good.size() - 1)), nullptr), nullptr);

  EXPECT_EQ(Code93Reader::toPattern({1, 1, 1, 1, 4, 1}), 0x15E);  // the start/stop character
  EXPECT_EQ(Code93Reader::toPattern({2, 2, 2, 2, 8, 2}), 0x15E);
  EXPECT_EQ(Code93Reader::toPattern({1, 1, 1, 1, 5, 1}), -1);  // 4.5 modules round to 5
  EXPECT_EQ(Code93Reader::toPattern({1, 1, 1, 1, 20, 1}), -1);
}
