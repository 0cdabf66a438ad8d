// kodrin write -f AZTEC as a user runs it: the size and error-correction options, the character
// set, read back by kodrin read; the options' messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/PeerTools.h"

using namespace Kodrin::Testing;

namespace {

// Only the CLI path is prepended; each call supplies the subcommand itself.
CommandResult kodrin(std::vector<std::string> args) {
  args.insert(args.begin(), KODRIN_CLI_PATH);
  return runCommand(args);
}

}  // namespace

// Each case writes the symbol twice: as a PNG to read back, and in txt form, whose row count gives
// the symbol's side in modules.
TEST(WriteAztec, OptionsAndReadBack) {
  TempDir dir;
  struct Case {
    std::vector<std::string> options;
    std::string text;
    int side;  // modules, at the default 4 pixels per module
  };
  const Case cases[] = {
      {{}, "Hello Aztec", 15},
      {{"--layers", "-4"}, "Hello Aztec", 27},
      {{"--layers", "5", "--ec-percent", "80"}, "Full range", 37},
      {{"--charset", "ISO-8859-1"},
       "Gr\xC3\xBC\xC3\x9F"
       "e",
       15},
      {{}, "\xE6\x97\xA5\xE6\x9C\xAC UTF-8", 19},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The same path is reused for every case, each write replacing the last.
    const std::string file = dir.file("aztec.png").string();
    std::vector<std::string> args = {"write", "-f", "AZTEC", c.text, "-o", file};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CommandResult written = kodrin(args);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    std::vector<std::string> txtArgs = {"write", "-f", "AZTEC", c.text, "-t", "txt"};
    txtArgs.insert(txtArgs.end(), c.options.begin(), c.options.end());
    // The txt run's exit status is not checked; a failure shows up as a wrong row count.
    const CommandResult txt = kodrin(txtArgs);
    const CommandResult read = kodrin({"read", file});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, c.text + "\n");
    // The text form: one line of modules per row.
    EXPECT_EQ(std::count(txt.out.begin(), txt.out.end(), '\n'), c.side);
  }
}

// Each bad option value or unencodable text exits 2, and standard error must equal the given
// message exactly.
TEST(WriteAztec, OptionMessages) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--layers", "33"}, "kodrin write: Illegal value 33 for layers\n"},
      {{"--layers", "-5"}, "kodrin write: Illegal value -5 for layers\n"},
      {{"--layers", "x"}, "kodrin write: --layers: expected a whole number, got 'x'\n"},
      {{"--ec-percent", "96"}, "kodrin write: ERROR_CORRECTION must be a percentage from 0 to 95, got 96\n"},
      {{"--layers", "-1", "--ec-percent", "0", "--", std::string(60, 'A')},
       "kodrin write: Data to large for user specified layer\n"},
      {{"--charset", "ISO-8859-1", "--", "\xE2\x82\xAC"},
       "kodrin write: Character U+20AC cannot be encoded in ISO-8859-1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"write", "-f", "AZTEC", "-t", "txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Cases containing "--" already supply their text after it; the others get "text" appended so
    // a text argument is always present.
    if (std::find(c.args.begin(), c.args.end(), "--") == c.args.end()) args.push_back("text");
    const CommandResult r = kodrin(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, c.message);
  }
  // --layers given with another format is refused by name.
  const CommandResult qr = kodrin({"write", "-f", "QR_CODE", "x", "--layers", "3", "-t", "txt"});
  EXPECT_EQ(qr.err, "kodrin write: --layers applies to AZTEC only\n");
}
