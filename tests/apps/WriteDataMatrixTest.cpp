// kodrin write -f DATA_MATRIX: the shape, size and encodation options, the quiet zone the tool
// around the bare symbol, and read-back by dmtxread.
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
  // One module of quiet zone by default; -m changes it.
  EXPECT_EQ(textSize(kodrin({"123456", "-t", "txt"})), std::make_pair(12, 12));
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

TEST(WriteDataMatrix, NonAsciiTextReadsBackAsWritten) {
  ASSERT_TRUE(haveProgram("dmtxread")) << "dmtxread is not installed (dmtx-utils)";
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string text;
    std::string dmtxBytes;  // dmtxread prints bytes as they are, an ECI as its value byte
  } cases[] = {
      // Fits ISO-8859-1: written so, unannounced, and every reader agrees.
      {{},
       "Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\xFC\xDF"
       "e"},
      // Beyond it: UTF-8 announced with ECI 26.
      {{}, "\xD0\x9F\xD1\x80\xD0\xB8", "\x1A\xD0\x9F\xD1\x80\xD0\xB8"},
      {{"--charset", "ISO-8859-5"}, "\xD0\x9F\xD1\x80\xD0\xB8", "\x07\xBF\xE0\xD8"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto file = dir.file("t" + std::to_string(n++) + ".png").string();
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", file, "--", c.text});
    const CommandResult w = kodrin(args);
    ASSERT_EQ(w.exitCode, 0) << w.err;
    const CommandResult r = runCommand({KODRIN_CLI_PATH, "read", file});
    EXPECT_EQ(r.out, c.text + "\n");
    EXPECT_EQ(runCommand({"dmtxread", "-N1", file}).out, c.dmtxBytes);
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
