// kodrin read as a user runs it: output forms, exit statuses, JSON Lines parsed back, standard
// input, colour inputs, and parallel decoding giving the same output as serial.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/ImageFile.h"
#include "support/PeerTools.h"

using namespace Kodrin::Testing;

namespace {

// Puts the CLI path and the read subcommand in front of the arguments, so each test lists only
// options and files. The optional input goes to the child's standard input, which the "-" cases
// rely on.
CommandResult kodrinRead(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), {KODRIN_CLI_PATH, "read"});
  return runCommand(args, input);
}

// Turns a name under the code128 fixture directory into a path string. The tool echoes this same
// string as the file prefix, so expected outputs are built from it as well.
std::string fixture(const std::string& name) {
  return testData("code128/" + name).string();
}

// Binary mode keeps the image bytes unchanged when a fixture is piped to standard input.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// getline drops each newline, so "a\nb\n" gives two lines, not three. The line-count assertions
// depend on this.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) out.push_back(line);
  return out;
}

// A 120x80 image whose 9600 pixels are all 255 holds no barcode. It is still a readable image, so
// it is the "found nothing" case rather than the unreadable one.
std::string blankPng(const TempDir& dir) {
  GreyImage white{120, 80, std::vector<std::uint8_t>(120 * 80, 255)};
  auto path = dir.file("blank.png");
  writePng(white, path);
  return path.string();
}

}  // namespace

// With one file the text is printed bare. With two, each line is prefixed with "path:", in
// argument order.
TEST(ReadCommand, PrintsTheTextOfOneFileAndPrefixesSeveral) {
  auto one = kodrinRead({fixture("setb2.png")});
  EXPECT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(one.out, "Hello, World!\n");
  EXPECT_EQ(one.err, "");

  auto two = kodrinRead({fixture("setb2.png"), fixture("setc.png")});
  EXPECT_EQ(two.exitCode, 0);
  EXPECT_EQ(two.out, fixture("setb2.png") + ":Hello, World!\n" + fixture("setc.png") + ":0123456789012345\n");
}

// Status 0 means every file yielded a code, 1 means some readable file yielded nothing, and 2
// means some input could not be read. The mixed case below shows that 2 wins over 1.
TEST(ReadCommand, ExitStatusTellsFoundNothingFoundAndUnreadable) {
  TempDir dir;
  const std::string blank = blankPng(dir);
  const std::string notAnImage = dir.file("notes.png").string();
  // Plain text under a .png name: the file exists but cannot decode as an image.
  std::ofstream(notAnImage) << "not an image";
  const std::string missing = dir.file("missing.png").string();

  auto nothing = kodrinRead({blank});
  EXPECT_EQ(nothing.exitCode, 1);
  EXPECT_EQ(nothing.out, "");

  // One hit plus one blank still exits 1, so status 0 needs every file to yield something. The
  // prefix appears because two files were given.
  auto some = kodrinRead({fixture("setb2.png"), blank});
  EXPECT_EQ(some.exitCode, 1);
  EXPECT_EQ(some.out, fixture("setb2.png") + ":Hello, World!\n");

  // Unreadable inputs are named on standard error; the other files are still read.
  auto bad = kodrinRead({missing, fixture("setb2.png"), notAnImage, blank});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.out, fixture("setb2.png") + ":Hello, World!\n");
  const auto errors = lines(bad.err);
  ASSERT_EQ(errors.size(), 2u) << bad.err;
  EXPECT_EQ(errors[0], "kodrin read: " + missing + ": No such file or directory");
  // Only the start of the second message is fixed, since the decoder's wording for a non-image is
  // not pinned. rfind at position 0 acts as a starts-with test.
  EXPECT_EQ(errors[1].rfind("kodrin read: " + notAnImage + ": ", 0), 0u) << errors[1];

  // A directory counts as unreadable input, so the status is 2, not 1.
  auto directory = kodrinRead({dir.path().string()});
  EXPECT_EQ(directory.exitCode, 2);
}

// Each decoded file becomes one JSON object on its own line, so the output is parsed line by line.
TEST(ReadCommand, JsonLinesParseBack) {
  auto r = kodrinRead({"--json", "--gs1", fixture("gs1.png"), fixture("rot180.png")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto out = lines(r.out);
  ASSERT_EQ(out.size(), 2u);

  auto gs1 = nlohmann::json::parse(out[0]);
  EXPECT_EQ(gs1["file"], fixture("gs1.png"));
  EXPECT_EQ(gs1["format"], "CODE_128");
  EXPECT_EQ(gs1["text"],
            "]C1011234567890123110ABC123\x1d"
            "21XYZ");
  // Raw code values: Start C (105 = 0x69), FNC1 (102 = 0x66), 01, 12, ...
  EXPECT_EQ(gs1["bytes"].get<std::string>().substr(0, 8), "6966010c");
  // Two points, each an [x, y] pair. The first x is smaller than the second for this upright
  // symbol.
  ASSERT_EQ(gs1["points"].size(), 2u);
  EXPECT_EQ(gs1["points"][0].size(), 2u);
  EXPECT_LT(gs1["points"][0][0].get<double>(), gs1["points"][1][0].get<double>());
  // Orientation is reported twice: at the top level and under metadata as ORIENTATION.
  EXPECT_EQ(gs1["orientation"], 0);
  EXPECT_EQ(gs1["metadata"]["ORIENTATION"], 0);

  // rot180.png holds the text of setb2.png drawn upside down, and is reported as 180.
  auto turned = nlohmann::json::parse(out[1]);
  EXPECT_EQ(turned["text"], "Hello, World!");
  EXPECT_EQ(turned["orientation"], 180);
}

// qrencode serves as an independent encoder, with -s 4 giving 4 pixels per module. The test fails
// rather than skips when qrencode is absent.
TEST(ReadCommand, NamesTheFormatOfAPeerWrittenQrCode) {
  ASSERT_TRUE(haveProgram("qrencode")) << "qrencode is missing: run scripts/install-deps.sh";
  TempDir dir;
  const std::string png = dir.file("qr.png").string();
  ASSERT_EQ(runCommand({"qrencode", "-s", "4", "-o", png, "WIFI:S:kodrin;T:WPA;P:secret;;"}).exitCode, 0);
  // --parse recognises the WIFI: payload and adds a parsed object carrying its type.
  auto r = kodrinRead({"--json", "--parse", png});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["format"], "QR_CODE");
  EXPECT_EQ(j["text"], "WIFI:S:kodrin;T:WPA;P:secret;;");
  EXPECT_EQ(j["parsed"]["type"], "WIFI");
  EXPECT_TRUE(j["metadata"].is_object());
}

// --parse changes only the JSON form; the plain form still prints the raw text.
TEST(ReadCommand, ParseAddsTheInterpretedContent) {
  auto json = kodrinRead({"--json", "--parse", fixture("url.png")});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  auto j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["text"], "http://example.com/kodrin");
  ASSERT_TRUE(j["parsed"].is_object());
  EXPECT_EQ(j["parsed"]["type"], "URI");

  auto text = kodrinRead({"--parse", fixture("url.png")});
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_EQ(text.out, "http://example.com/kodrin\n");
}

// Each case pairs arguments with the expected status and standard output. rot90 and inverted are
// read by default but fail under --fast alone with status 1. --try-harder, -t or --try-inverted
// restore the read. --formats takes comma-separated names, ignores case and allows spaces. It also
// filters results: asking only for QR_CODE on a Code 128 image finds nothing.
TEST(ReadCommand, OptionsReachTheReader) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
  };
  const Case cases[] = {
      {{"--fast", fixture("rot90.png")}, 1, ""},
      {{fixture("rot90.png")}, 0, "Hello, World!\n"},
      {{"--fast", "--try-harder", fixture("rot90.png")}, 0, "Hello, World!\n"},
      {{"--fast", "-t", fixture("rot90.png")}, 0, "Hello, World!\n"},
      {{"--auto-rotate", fixture("rot270.png")}, 0, "Hello, World!\n"},
      {{"--fast", fixture("inverted.png")}, 1, ""},
      {{fixture("inverted.png")}, 0, "Hello, World!\n"},
      {{"--fast", "--try-inverted", fixture("inverted.png")}, 0, "Hello, World!\n"},
      {{"--formats", "QR_CODE", fixture("setb2.png")}, 1, ""},
      {{"--formats", "qr_code, code128", fixture("setb2.png")}, 0, "Hello, World!\n"},
      {{"--formats=CODE_128", "--pure", "--charset", "UTF-8", fixture("setb2.png")}, 0, "Hello, World!\n"},
      {{fixture("colour.png")}, 0, "Hello, World!\n"},
      {{fixture("alpha.png")}, 0, "Hello, World!\n"},
      {{"-t", fixture("scene.jpg")}, 0, "AB12\n"},
  };
  for (const auto& c : cases) {
    auto r = kodrinRead(c.args);
    // The first and last arguments identify the case in a failure message, and standard error
    // explains an unexpected status.
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << " " << c.args.back() << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args.back();
  }
}

// "-" reads the image bytes from standard input, and JSON names that input "(standard input)".
// Empty input is an unreadable image: status 2, with "-" named in the message.
TEST(ReadCommand, ReadsStandardInput) {
  auto r = kodrinRead({"-"}, readFile(fixture("setc.png")));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "0123456789012345\n");
  auto json = kodrinRead({"--json", "-"}, readFile(fixture("setc.png")));
  EXPECT_EQ(nlohmann::json::parse(json.out)["file"], "(standard input)");
  auto empty = kodrinRead({"-"}, "");
  EXPECT_EQ(empty.exitCode, 2);
  EXPECT_NE(empty.err.find("kodrin read: -: "), std::string::npos) << empty.err;
}

// Thirteen fixtures, plus a blank inserted at index 5 and a missing path at index 9, make fifteen
// inputs. The blank and the missing path sit between decodable files, so any reordering under -j 4
// would show in the output.
TEST(ReadCommand, ParallelJobsGiveTheSerialOutput) {
  TempDir dir;
  std::vector<std::string> files;
  for (const char* name :
       {"setb.png", "seta.png", "setc1.png", "mixed.png", "latin1.png", "blur.png", "gs1.png", "rot3.png",
        "rot-5.png", "lowcontrast.png", "noise2.png", "colour.png", "setb4.png"})
    files.push_back(fixture(name));
  files.insert(files.begin() + 5, blankPng(dir));
  files.insert(files.begin() + 9, dir.file("missing.png").string());

  for (bool json : {false, true}) {
    std::vector<std::string> serialArgs = files, parallelArgs = files;
    serialArgs.insert(serialArgs.begin(), {"-j", "1"});
    parallelArgs.insert(parallelArgs.begin(), {"-j", "4"});
    if (json) {
      serialArgs.insert(serialArgs.begin(), "--json");
      parallelArgs.insert(parallelArgs.begin(), "--json");
    }
    auto serial = kodrinRead(serialArgs);
    auto parallel = kodrinRead(parallelArgs);
    // The missing file alone forces status 2.
    EXPECT_EQ(serial.exitCode, 2);
    EXPECT_EQ(parallel.exitCode, serial.exitCode);
    // JSON has a line for the blank file and the missing one too.
    EXPECT_EQ(lines(serial.out).size(), json ? 15u : 13u);
    // Output and error must match byte for byte, so parallel results have to be emitted in
    // argument order, not completion order.
    EXPECT_EQ(parallel.out, serial.out);
    EXPECT_EQ(parallel.err, serial.err);
  }
}

TEST(ReadCommand, UsageHelpAndVersion) {
  auto help = kodrinRead({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--try-harder"), std::string::npos);
  EXPECT_NE(help.out.find("--fast"), std::string::npos);
  EXPECT_NE(help.out.find("Reading is thorough by default"), std::string::npos);
  EXPECT_NE(help.out.find("--json"), std::string::npos);

  auto version = kodrinRead({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("kodrin ", 0), 0u);

  // The cases are no files, an unknown format name, an unknown option and a negative job count.
  // Each must exit 2 with empty standard output and name the command on standard error.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"--formats", "NOPE", fixture("setb2.png")},
                                               {"--bogus", fixture("setb2.png")},
                                               {"-j", "-3", fixture("setb2.png")}}) {
    auto r = kodrinRead(args);
    EXPECT_EQ(r.exitCode, 2) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("kodrin read"), std::string::npos);
  }
}
