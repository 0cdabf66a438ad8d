// kodrin read tells the truth about formats (only those asked for, only readable ones listed) and
// answers a wrong command line with one line in its own words.
#include <gtest/gtest.h>

#include <filesystem>

#include "kodrin/common/CharacterSets.h"
#include "kodrin/reader/MultiFormatReader.h"
#include "support/PeerTools.h"

using namespace Kodrin;
using namespace Kodrin::Testing;

namespace {

// Only the CLI path is prepended, so each call names its own subcommand and both write and read
// can run.
CommandResult kodrin(std::vector<std::string> args) {
  args.insert(args.begin(), KODRIN_CLI_PATH);
  return runCommand(args);
}

// Counts newlines, so a usage message can be required to be exactly one line.
std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

// Makes its own QR and Code 128 images with kodrin write, then checks that -f filters what read
// reports.
TEST(ReadFormats, OnlyTheFormatsAskedForAreReported) {
  TempDir dir;
  const std::string qr = dir.file("qr.png").string();
  const std::string code128 = dir.file("c.png").string();
  ASSERT_EQ(kodrin({"write", "-f", "QR_CODE", "only QR", "-o", qr}).exitCode, 0);
  ASSERT_EQ(kodrin({"write", "-f", "CODE_128", "only 128", "-o", code128}).exitCode, 0);
  // Asked for another format: nothing found, even though a reader of the image's format ran.
  for (const char* other : {"CODE_128", "EAN_13,ITF", "All_1D"}) {
    SCOPED_TRACE(other);
    const CommandResult r = kodrin({"read", "-f", other, qr});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(kodrin({"read", "-f", "QR_CODE", qr}).out, "only QR\n");
  // Matching ignores case and accepts "code-128". A list in which only one name matches still
  // reports that symbol.
  EXPECT_EQ(kodrin({"read", "-f", "qr_code,code-128", qr}).out, "only QR\n");
  EXPECT_EQ(kodrin({"read", "-f", "All_1D", code128}).out, "only 128\n");
  EXPECT_EQ(kodrin({"read", "-f", "QR_CODE", code128}).exitCode, 1);
}

// The expected list joins SupportedReaders with ", " in their order and appends the All_1D group
// last. The help text and error messages must contain it verbatim.
TEST(ReadFormats, ListsNameOnlyReadableFormats) {
  std::string readable;
  for (BarcodeFormat f : MultiFormatReader::SupportedReaders())
    readable += (readable.empty() ? "" : ", ") + toString(f);
  readable += ", All_1D";

  const CommandResult help = kodrin({"read", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Formats: " + readable), std::string::npos) << help.out;

  const CommandResult unknown = kodrin({"read", "-f", "NOPE", "x.png"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.err, "kodrin read: --formats: unknown format 'NOPE'; formats: " + readable +
                             " (kodrin read --help shows the usage)\n");
  // A format the library names but cannot read is refused the same way, never read as "all".
  for (BarcodeFormat f : allBarcodeFormats()) {
    const auto& formats = MultiFormatReader::SupportedReaders();
    if (std::find(formats.begin(), formats.end(), f) != formats.end()) continue;
    SCOPED_TRACE(toString(f));
    const CommandResult r = kodrin({"read", "-f", toString(f), "x.png"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "kodrin read: --formats: no reader for " + toString(f) + "; formats: " + readable +
                         " (kodrin read --help shows the usage)\n");
  }
}

// Every bad command line must give status 2, nothing on standard output, and exactly one line on
// standard error ending with the pointer to --help.
TEST(ReadMessages, UsageErrorsAreOneLineInTheToolsWords) {
  TempDir dir;
  // The file is written through a full directory path, so its leading dash is not taken as an
  // option by write.
  const std::string dash = (dir.path() / "-dash.png").string();
  ASSERT_EQ(kodrin({"write", "-f", "QR_CODE", "dash", "-o", dash}).exitCode, 0);
  // The expected list of character sets is supportedNames joined in order with ", ".
  std::string charsets;
  for (const auto& name : Common::CharacterSets::supportedNames())
    charsets += (charsets.empty() ? "" : ", ") + name;
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{}, "kodrin read: no image file given (kodrin read --help shows the usage)\n"},
      {{"-j", "-1", "a.png"},
       "kodrin read: --jobs: expected a number of files to decode at once, or 0 for one per processor; got "
       "'-1' "
       "(kodrin read --help shows the usage)\n"},
      {{"--bogus", "a.png", "b.png", "c.png"},
       "kodrin read: unknown option '--bogus' (kodrin read --help shows the usage)\n"},
      {{"-c", "KLINGON", "a.png"},
       "kodrin read: --charset: unknown character set 'KLINGON'; known: " + charsets +
           " (kodrin read --help shows the usage)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(no arguments)" : c.args[0]);
    std::vector<std::string> args = {"read"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandResult r = kodrin(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(lineCount(r.err), 1u);
    EXPECT_EQ(r.out, "");
  }
  // A file whose name starts with '-': the message says how to name it, and -- does.
  const auto cwd = std::filesystem::current_path();
  // Inside the temporary directory, "-dash.png" is a bare relative name that the parser sees as an
  // option. The old directory is restored right after the two runs.
  std::filesystem::current_path(dir.path());
  const CommandResult asOption = kodrin({"read", "-dash.png"});
  // "--" ends option parsing, so the same name is read as a file.
  const CommandResult afterDashes = kodrin({"read", "--", "-dash.png"});
  std::filesystem::current_path(cwd);
  EXPECT_EQ(asOption.exitCode, 2);
  EXPECT_EQ(asOption.err,
            "kodrin read: '-dash.png' looks like an option; to read a file of that name, put -- before it "
            "(kodrin read --help shows the usage)\n");
  EXPECT_EQ(afterDashes.exitCode, 0) << afterDashes.err;
  EXPECT_EQ(afterDashes.out, "dash\n");
  // A known character set is taken.
  EXPECT_EQ(kodrin({"read", "-c", "Shift_JIS", dash}).out, "dash\n");
}
