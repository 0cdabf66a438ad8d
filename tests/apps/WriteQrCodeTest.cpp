// kodrin write -f QR_CODE: the error-correction level, character set and ECI options, and the
// automatic choice of UTF-8 for text that ISO-8859-1 cannot hold.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/PeerTools.h"

using namespace Kodrin::Testing;

namespace {

CommandResult kodrin(std::vector<std::string> args) {
  args.insert(args.begin(), {KODRIN_CLI_PATH, "write", "-f", "QR_CODE"});
  return runCommand(args);
}

// The side of the symbol kodrin prints as text (one line per module row, quiet zone included).
int textRows(const CommandResult& r) {
  return static_cast<int>(std::count(r.out.begin(), r.out.end(), '\n'));
}

}  // namespace

TEST(WriteQrCode, LevelOptionChoosesTheVersion) {
  // "HELLO WORLD" fits version 1 at L, M and Q and needs version 2 at H.
  EXPECT_EQ(textRows(kodrin({"HELLO WORLD", "-t", "txt"})), 21 + 8);
  EXPECT_EQ(textRows(kodrin({"HELLO WORLD", "-t", "txt", "-e", "Q"})), 21 + 8);
  EXPECT_EQ(textRows(kodrin({"HELLO WORLD", "-t", "txt", "-e", "h"})), 25 + 8);
  EXPECT_EQ(textRows(kodrin({"HELLO WORLD", "-t", "txt", "--ec-level", "H", "-m", "0"})), 25);
}

TEST(WriteQrCode, CharacterSetsReadBackByZbar) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: run scripts/install-deps.sh";
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"caf\xC3\xA9 au lait"}, "caf\xC3\xA9 au lait"},  // ISO-8859-1, no ECI
      {{"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xE2\x9C\x93"},
       "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xE2\x9C\x93"},  // UTF-8 chosen
      {{"--charset", "ISO-8859-7", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"},
       "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"},
      {{"--charset", "Shift_JIS", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},  // Kanji mode
      // Without the ECI zbar has to guess, and takes the ISO-8859-7 bytes for ISO-8859-1.
      {{"--charset", "ISO-8859-7", "--no-eci", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"},
       "\xC3\x99\xC3\xAC\xC3\x9D\xC3\xA3\xC3\xA1"},  // ÙìÝãá
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const auto file = dir.file("qr.png");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", file.string()});
    const CommandResult r = kodrin(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const CommandResult read = runCommand({"zbarimg", "--raw", "-q", "--nodbus", file.string()});
    EXPECT_EQ(read.out, c.expected + "\n");
  }
}

TEST(WriteQrCode, BadOptionsAndContentAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-e", "X", "a"}, "kodrin write: --ec-level: expected L, M, Q or H, got 'X'\n"},
      {{"--charset", "foo", "a"}, "kodrin write: --charset: unknown character set 'foo'\n"},
      {{"--charset", "ISO-8859-1", "\xCE\xA9"},
       "kodrin write: Character U+03A9 cannot be encoded in ISO-8859-1\n"},
      {{"-e", "H", std::string(1274, 'a')}, "kodrin write: Data too big\n"},
      {{"-m", "-1", "a"}, "kodrin write: Negative margin is not allowed. Input: -1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-t", "txt"});
    const CommandResult r = kodrin(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  const CommandResult other =
      runCommand({KODRIN_CLI_PATH, "write", "-f", "CODE_128", "-e", "H", "a", "-t", "txt"});
  EXPECT_EQ(other.exitCode, 2);
  EXPECT_EQ(other.err, "kodrin write: --ec-level applies to QR_CODE only\n");
}
