// kodrin write as a user runs it: each output type read back, the error classes with exit code 2,
// no partial files, text from standard input, help and version.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "kodrin/Output.h"
#include "kodrin/SymbolLayout.h"
#include "kodrin/writer/MultiFormatWriter.h"
#include "support/PeerTools.h"

using namespace Kodrin;
using namespace Kodrin::Testing;

namespace {

// Only the CLI path is prepended; the optional input feeds standard input for the "-" text cases.
CommandResult kodrin(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), KODRIN_CLI_PATH);
  return runCommand(args, input);
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// --raw prints only the data, one decoded symbol per line, and -q drops the summary. An empty
// vector means zbarimg found nothing or failed.
std::vector<std::string> zbarFile(const std::filesystem::path& path) {
  const CommandResult r = runCommand({"zbarimg", "--raw", "-q", "--nodbus", path.string()});
  std::vector<std::string> lines;
  std::stringstream s(r.out);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& png) {
  // Reads a big-endian 32-bit value whose byte at `at` is the most significant. at() throws on a
  // short string instead of reading past its end.
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png.at(at)) << 24) |
           (static_cast<unsigned char>(png.at(at + 1)) << 16) |
           (static_cast<unsigned char>(png.at(at + 2)) << 8) | static_cast<unsigned char>(png.at(at + 3));
  };
  // Width and height start at offsets 16 and 20: 8 signature bytes, then the 4-byte length and
  // 4-byte type of the IHDR chunk.
  return {be32(16), be32(20)};
}

// Sorted file names, so comparisons do not depend on directory order. Used to prove a failed write
// left no file behind.
std::vector<std::string> entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What the tool draws: the bare symbol inside the format's standard quiet zone.
BitMatrix drawn(const std::string& text, BarcodeFormat format) {
  // Margin 0 makes the writer return the bare symbol. The quiet zone is then added with the CLI's
  // own padSymbol and standardQuietZone, so the matrix matches what the tool draws. Height() == 1
  // marks a one-row linear symbol.
  EncodeHints hints;
  hints.set(EncodeHintType::MARGIN, 0);
  const BitMatrix bare = MultiFormatWriter().encode(text, format, 0, 0, &hints);
  return KodrinCli::padSymbol(bare, KodrinCli::standardQuietZone(format, bare.Height() == 1));
}

}  // namespace

// Each case writes a PNG, and zbarimg must return exactly one line with the expected text. The EAN
// and UPC expectations include the appended check digit: 590123412345 comes back as 5901234123457.
TEST(WriteCommand, PngIsReadBackByZbar) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: run scripts/install-deps.sh";
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{"-f", "CODE_128", "Hello"}, "Hello"},
      {{"--format", "code128", "--code-set-b", "123456"}, "123456"},
      {{"-f", "EAN_13", "590123412345"}, "5901234123457"},
      {{"-f", "ean8", "9638507"}, "96385074"},
      {{"-f", "UPC-A", "03600029145"}, "0036000291452"},  // zbar's default: the EAN-13 form
      {{"-f", "CODE_39", "KODRIN-39"}, "KODRIN-39"},
      {{"-f", "ITF", "12345670"}, "12345670"},
      {{"-f", "CODABAR", "A40156B"}, "A40156B"},
      {{"-f", "CODE_128", "-w", "500", "-H", "80", "sized"}, "sized"},
      {{"-f", "CODE_128", "-s", "2", "-m", "20", "--pure", "scaled"}, "scaled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const auto file = dir.file("out.png");
    std::vector<std::string> args = {"write"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", file.string()});
    const CommandResult r = kodrin(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Writing a PNG to a file prints nothing on standard output.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(zbarFile(file), std::vector<std::string>{c.expected});
  }
}

TEST(WriteCommand, SizesAndCaption) {
  TempDir dir;
  const auto file = dir.file("sized.png");
  ASSERT_EQ(
      kodrin({"write", "-f", "CODE_128", "-w", "500", "-H", "80", "sized", "-o", file.string()}).exitCode, 0);
  // With both -w and -H given, the PNG header carries exactly 500x80.
  EXPECT_EQ(pngSize(readFile(file)), std::make_pair(500, 80));
  // Without sizes: 4 pixels per module, and the caption adds rows under the bars unless --pure.
  const BitMatrix m = drawn("Hi", BarcodeFormat::CODE_128);
  ASSERT_EQ(kodrin({"write", "-f", "CODE_128", "--pure", "Hi", "-o", file.string()}).exitCode, 0);
  const auto pure = pngSize(readFile(file));
  // Without sizes each module is 4 pixels, so the pure width is the padded matrix width times 4.
  EXPECT_EQ(pure.first, m.Width() * 4);
  ASSERT_EQ(kodrin({"write", "-f", "CODE_128", "Hi", "-o", file.string()}).exitCode, 0);
  const auto captioned = pngSize(readFile(file));
  // The caption adds rows only; the width is unchanged.
  EXPECT_EQ(captioned.first, pure.first);
  EXPECT_GT(captioned.second, pure.second);
}

TEST(WriteCommand, EachOutputType) {
  TempDir dir;
  const BitMatrix m = drawn("Kodrin", BarcodeFormat::CODE_128);
  // The output type follows the file extension, ignoring case, as K.PNG shows.
  for (const char* name : {"k.txt", "k.svg", "k.pbm", "K.PNG"}) {
    SCOPED_TRACE(name);
    const CommandResult r = kodrin({"write", "-f", "CODE_128", "Kodrin", "-o", dir.file(name).string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  // The text file equals the CLI's own toText of the same padded matrix.
  EXPECT_EQ(readFile(dir.file("k.txt")), KodrinCli::toText(m));
  const std::string svg = readFile(dir.file("k.svg"));
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  EXPECT_NE(svg.find(">Kodrin</text>"), std::string::npos);
  // A PBM starts with "P4", a newline, then the width in pixels: the module width times 4.
  EXPECT_EQ(readFile(dir.file("k.pbm")).rfind("P4\n" + std::to_string(m.Width() * 4) + " ", 0), 0u);
  // Bytes 1 to 3 of a PNG signature are "PNG".
  EXPECT_EQ(readFile(dir.file("K.PNG")).substr(1, 3), "PNG");
  if (haveProgram("zbarimg")) {
    EXPECT_EQ(zbarFile(dir.file("k.pbm")), std::vector<std::string>{"Kodrin"});
    EXPECT_EQ(zbarFile(dir.file("K.PNG")), std::vector<std::string>{"Kodrin"});
    // The SVG drawn by ImageMagick, an independent renderer, scans as well.
    if (haveProgram("convert")) {
      ASSERT_EQ(runCommand({"convert", dir.file("k.svg").string(), dir.file("svg.png").string()}).exitCode,
                0);
      EXPECT_EQ(zbarFile(dir.file("svg.png")), std::vector<std::string>{"Kodrin"});
    }
  }
}

// Skips when the build has no QR writer, but fails when the scanning tools are missing.
TEST(WriteCommand, SvgOfATwoDimensionalSymbolScans) {
  const auto& supported = MultiFormatWriter::SupportedWriters();
  if (std::find(supported.begin(), supported.end(), BarcodeFormat::QR_CODE) == supported.end())
    GTEST_SKIP() << "no QR Code writer in this build";
  ASSERT_TRUE(haveProgram("zbarimg") && haveProgram("convert"))
      << "zbarimg or ImageMagick is missing: run scripts/install-deps.sh";
  TempDir dir;
  ASSERT_EQ(kodrin({"write", "-f", "QR_CODE", "Hello QR", "-o", dir.file("q.svg").string()}).exitCode, 0);
  ASSERT_EQ(runCommand({"convert", dir.file("q.svg").string(), dir.file("q.png").string()}).exitCode, 0);
  EXPECT_EQ(zbarFile(dir.file("q.png")), std::vector<std::string>{"Hello QR"});
}

TEST(WriteCommand, StandardOutputAndInput) {
  const BitMatrix m = drawn("12345670", BarcodeFormat::ITF);
  // Standard output that is not a terminal gets the text form.
  CommandResult r = kodrin({"write", "-f", "ITF", "12345670"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, KodrinCli::toText(m));
  // "-" reads the text from standard input; the newline that echo adds is not part of it.
  r = kodrin({"write", "-f", "ITF", "-"}, "12345670\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, KodrinCli::toText(m));
  // --type chooses the form for standard output.
  r = kodrin({"write", "-f", "ITF", "12345670", "-t", "svg", "-o", "-"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("<?xml", 0), 0u);
  r = kodrin({"write", "-f", "ITF", "12345670", "--type", "terminal"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The terminal form draws with U+2580, the upper half block character.
  EXPECT_NE(r.out.find("\u2580"), std::string::npos);
}

// For every case: status 2, the message found on standard error, nothing on standard output, and
// the directory still empty afterwards. A failure may not leave even a partial file. Where a
// message lists formats, only its opening entries are matched.
TEST(WriteCommand, ErrorsExitWithTwoAndTheMessage) {
  TempDir dir;
  const std::string out = dir.file("out.png").string();
  struct Case {
    std::vector<std::string> args;
    std::string message;  // part of standard error
  };
  const Case cases[] = {
      // unknown format, and a format without a writer: both list only the formats it writes
      {{"-f", "NOPE", "x", "-o", out}, "kodrin write: unknown format 'NOPE'; formats: EAN_8, EAN_13"},
      {{"-f", "CODE_93", "x", "-o", out}, "kodrin write: no writer for CODE_93; formats: EAN_8, EAN_13"},
      // content the symbology cannot hold
      {{"-f", "EAN_13", "123", "-o", out},
       "kodrin write: Requested contents should be 12 (without checksum digit) or 13 digits long, but got "
       "3\n"},
      {{"-f", "CODE_39", "lower", "-o", out},
       "kodrin write: Requested contents contains a not encodable character: 'l'\n"},
      {{"-f", "ITF", "-", "-o", out}, "kodrin write: Found empty contents\n"},
      // sizes
      {{"-f", "CODE_128", "x", "-m", "-1", "-o", out},
       "kodrin write: Negative margin is not allowed. Input: -1\n"},
      {{"-f", "CODE_128", "x", "-w", "-5", "-o", out},
       "kodrin write: Negative size is not allowed. Input: -5x0\n"},
      {{"-f", "CODE_128", "x", "-w", "100000", "-H", "100000", "-o", out},
       "kodrin write: Barcode size exceeds the supported maximum of 268435456 elements\n"},
      // a file that cannot be written, or whose type is unknown
      {{"-f", "CODE_128", "x", "-o", dir.file("missing/out.png").string()},
       "kodrin write: cannot write '" + dir.file("missing/out.png").string() +
           "': No such file or directory\n"},
      {{"-f", "CODE_128", "x", "-o", dir.file("out.jpg").string()},
       "kodrin write: cannot tell the output type of"},
      // usage
      {{"x", "-o", out}, "kodrin write: --format is required\n"},
      {{"-f", "EAN_8", "--code-set-b", "1234567", "-o", out},
       "kodrin write: --code-set-b applies to CODE_128 only\n"},
      {{"-f", "CODE_128", "x", "-s", "2", "-w", "100", "-o", out}, "kodrin write: "},
      {{"-f", "CODE_128", "x", "--bogus", "-o", out}, "Run 'kodrin write --help' for more information."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"write"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandResult r = kodrin(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    // Checked after each case, so a file left by one case also fails every later check.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{}) << "a partial output file was left behind";
  }
}

// A failed write must leave the existing file byte for byte unchanged and add no other file beside
// it.
TEST(WriteCommand, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const auto file = dir.file("keep.png");
  ASSERT_EQ(kodrin({"write", "-f", "CODE_128", "first", "-o", file.string()}).exitCode, 0);
  const std::string before = readFile(file);
  EXPECT_EQ(kodrin({"write", "-f", "EAN_8", "bad", "-o", file.string()}).exitCode, 2);
  EXPECT_EQ(readFile(file), before);
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"keep.png"});
}

TEST(WriteCommand, HelpListsTheWritableFormatsAndVersion) {
  const CommandResult help = kodrin({"write", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Each writable format must appear at the start of a help line, indented two spaces and followed
  // by a space.
  for (BarcodeFormat f : MultiFormatWriter::SupportedWriters())
    EXPECT_NE(help.out.find("\n  " + toString(f) + " "), std::string::npos) << toString(f);
  for (const char* option : {"-f,--format", "-o,--output", "-w,--width", "-H,--height", "-m,--margin",
                             "--pure", "--code-set-b", "-V,--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const CommandResult version = kodrin({"write", "--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("kodrin ", 0), 0u);
}
