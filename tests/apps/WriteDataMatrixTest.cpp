// kodrin write -f DATA_MATRIX: the shape, size and encodation options, the quiet zone the tool
// adds around the bare symbol, and read-back by dmtxread.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/PeerTools.h"

using namespace Kodrin::Testing;

namespace {

CommandResult kodrin(std::vector<std::string> args) {
  args.insert(args.begin(), {KODRIN_CLI_PATH, "write", "-f", "DATA_MATRIX"});
  return runCommand(args);
}

// Rows and columns of the text form (one line per module row, quiet zone included).
std::pair<int, int> textSize(const CommandResult& r) {
  const int rows = static_cast<int>(std::count(r.out.begin(), r.out.end(), '\n'));
  const int cols = static_cast<int>(r.out.find('\n'));
  return {rows, cols};
}

}  // namespace

TEST(WriteDataMatrix, ShapeSizeAndMarginOptionsChooseTheSymbol) {
  // Two modules of quiet zone by default; -m changes it.
  EXPECT_EQ(textSize(kodrin({"123456", "-t", "txt"})), std::make_pair(14, 14));
  EXPECT_EQ(textSize(kodrin({"123456", "-t", "txt", "-m", "0"})), std::make_pair(10, 10));
  EXPECT_EQ(textSize(kodrin({"abc", "-t", "txt", "-m", "0", "--shape", "rectangle"})), std::make_pair(8, 18));
  EXPECT_EQ(textSize(kodrin({"abc", "-t", "txt", "-m", "0", "--min-size", "24x24"})), std::make_pair(24, 24));
  EXPECT_EQ(textSize(kodrin({"abc", "-t", "txt", "-m", "0", "--min-size", "20"})), std::make_pair(20, 20));
  EXPECT_EQ(textSize(kodrin({"ABCDEFGHIJKL", "-t", "txt", "-m", "0", "--encodation", "c40"})),
            std::make_pair(8, 32));
}

TEST(WriteDataMatrix, EveryEncodationIsReadBackByDmtxread) {
  ASSERT_TRUE(haveProgram("dmtxread")) << "dmtxread is not installed (dmtx-utils)";
  TempDir dir;
  for (const char* encodation : {"ascii", "c40", "text", "x12", "edifact", "base256"}) {
    SCOPED_TRACE(encodation);
    const auto file = dir.file(std::string(encodation) + ".png");
    const CommandResult r = kodrin({"ABC 123 XYZ", "--encodation", encodation, "-o", file.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(runCommand({"dmtxread", "-N1", file.string()}).out, "ABC 123 XYZ");
  }
}

TEST(WriteDataMatrix, BadOptionsAndContentAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"abc", "--shape", "round"}, "expected square, rectangle or auto, got 'round'"},
      {{"abc", "--min-size", "big"}, "expected a size such as 24x24 or 36x12, got 'big'"},
      {{"abc", "--encodation", "morse"}, "expected ascii, c40, text, x12, edifact or base256, got 'morse'"},
      {{"abc", "--encodation", "x12"}, "Illegal character: a (0x61)"},
      {{"abc", "--max-size", "8x8"},
       "Can't find a symbol arrangement that matches the message. Data codewords: 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CommandResult r = kodrin(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The options belong to Data Matrix only.
  const CommandResult qr =
      runCommand({KODRIN_CLI_PATH, "write", "-f", "QR_CODE", "abc", "--shape", "square"});
  EXPECT_EQ(qr.exitCode, 2);
  EXPECT_NE(qr.err.find("applies to DATA_MATRIX only"), std::string::npos) << qr.err;
}
