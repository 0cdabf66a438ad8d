// The image files kodrin read takes: every type ImageMagick writes (as an independent encoder)
// read back by the tool, lossless types decoded to the exact grey values, every page of a TIFF,
// and hostile inputs (bombs, damaged and truncated files, endless streams, a FIFO without a
// writer) refused with a sentence naming the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "kodrin/ImageInput.h"
#include "kodrin/writer/MultiFormatWriter.h"
#include "support/ImageFile.h"
#include "support/PeerTools.h"

using namespace Kodrin;
using namespace Kodrin::Testing;

namespace {

CommandResult kodrinRead(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), {KODRIN_CLI_PATH, "read"});
  return runCommand(args, input);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) out.push_back(line);
  return out;
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

GreyImage symbol(const std::string& text, BarcodeFormat format, int scale) {
  return renderMatrix(MultiFormatWriter().encode(text, format, 0, 0), scale, 10,
                      format == BarcodeFormat::QR_CODE ? 1 : 60);
}

struct TypeCase {
  std::string file;
  std::vector<std::string> options;
};

const std::vector<TypeCase>& everyType() {
  static const std::vector<TypeCase> cases = {
      {"plain.jpg", {"-quality", "85"}},
      {"progressive.jpg", {"-interlace", "JPEG"}},
      {"colour.jpg", {"-type", "TrueColor"}},
      {"cmyk.jpg", {"-colorspace", "CMYK"}},
      {"grey.png", {}},
      {"grey16.png", {"-depth", "16"}},
      {"interlaced.png", {"-interlace", "PNG"}},
      {"palette.png", {"PNG8:"}},  // the prefix is applied below
      {"rgba.png", {"-alpha", "set", "-type", "TrueColorAlpha"}},
      {"plain.gif", {}},
      {"interlaced.gif", {"-interlace", "GIF"}},
      {"plain.tif", {"-compress", "none"}},
      {"lzw.tif", {"-compress", "lzw", "-type", "TrueColor"}},
      {"tiled.tif", {"-define", "tiff:tile-geometry=64x64"}},
      {"g4.tif", {"-monochrome", "-compress", "group4"}},
      {"lossy.webp", {"-quality", "90"}},
      {"lossless.webp", {"-define", "webp:lossless=true"}},
      {"one-bit.bmp", {"-monochrome", "BMP3:"}},
      {"palette.bmp", {"-type", "Palette", "BMP3:"}},
      {"colour.bmp", {"-type", "TrueColor", "BMP3:"}},
      {"alpha.bmp", {"-alpha", "set", "-type", "TrueColorAlpha", "BMP:"}},
      {"raw.pgm", {}},
      {"plain.pgm", {"-compress", "none"}},
      {"raw.ppm", {}},
      {"plain.ppm", {"-compress", "none"}},
      {"raw.pbm", {"-monochrome"}},
      {"plain.pbm", {"-monochrome", "-compress", "none"}},
  };
  return cases;
}

// ImageMagick (an independent encoder, from install-deps) writes `source` as each case's type
// into dir, in one run; returns the paths. An option ending in ':' is the output's type prefix.
std::vector<std::string> writeTypes(const TempDir& dir, const std::filesystem::path& source,
                                    const std::vector<TypeCase>& cases) {
  std::vector<std::string> paths;
  // Settings given inside the parentheses end there.
  std::vector<std::string> argv{"convert", "-respect-parentheses", source.string()};
  for (const auto& c : cases) {
    std::string prefix;
    argv.insert(argv.end(), {"(", "+clone"});
    for (const auto& o : c.options) {
      if (o.back() == ':') {
        prefix = o;
      } else {
        argv.push_back(o);
      }
    }
    const auto path = dir.file(c.file).string();
    argv.insert(argv.end(), {"-write", prefix + path, "+delete", ")"});
    paths.push_back(path);
  }
  argv.push_back("null:");
  auto r = runCommand(argv);
  EXPECT_EQ(r.exitCode, 0) << "convert failed: " << r.err;
  return paths;
}

// Each file decodes to the grey ImageMagick itself reads from it (a palette may have merged a few
// greys, so its reading, not the source, is the truth).
void expectImageMagicksGrey(const TempDir& dir, const std::vector<std::string>& files) {
  std::vector<std::string> mogrify{"mogrify", "-path", dir.file("reference").string(), "-depth", "8",
                                   "-format", "pgm"};
  std::filesystem::create_directory(dir.file("reference"));
  mogrify.insert(mogrify.end(), files.begin(), files.end());
  auto r = runCommand(mogrify);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    const auto page = KodrinCli::decodeImage(readBytes(file));
    const auto reference =
        loadGrey(dir.file("reference") / std::filesystem::path(file).filename().replace_extension(".pgm"));
    ASSERT_EQ(page.width, reference.width);
    ASSERT_EQ(page.height, reference.height);
    if (file.ends_with(".webp")) {
      // WebP hands out luma in the video range: within a step or two of the grey after stretching.
      for (std::size_t i = 0; i < reference.pixels.size(); ++i)
        ASSERT_NEAR(page.pixels[i], reference.pixels[i], 2) << i;
    } else {
      EXPECT_EQ(page.pixels, reference.pixels);
    }
  }
}

// One QR symbol written as every type, shared by the suite.
class ImageInput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    writePng(symbol("Every image type", BarcodeFormat::QR_CODE, 3), dir_->file("source.png"));
    paths_ = new std::vector<std::string>(writeTypes(*dir_, dir_->file("source.png"), everyType()));
  }
  static void TearDownTestSuite() {
    delete paths_;
    delete dir_;
  }
  static TempDir* dir_;
  static std::vector<std::string>* paths_;
};

TempDir* ImageInput::dir_ = nullptr;
std::vector<std::string>* ImageInput::paths_ = nullptr;

}  // namespace

TEST_F(ImageInput, EveryTypeFromAnIndependentEncoderReadsTheSymbol) {
  const auto& paths = *paths_;
  auto r = kodrinRead(paths);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> expected;
  for (const auto& p : paths) expected.push_back(p + ":Every image type");
  EXPECT_EQ(lines(r.out), expected);
}

TEST_F(ImageInput, LosslessTypesGiveTheExactGreyValues) {
  // Noise over the whole grey range, an odd width (row padding) and height.
  GreyImage grey{37, 23, {}};
  std::mt19937 random(7);
  for (int i = 0; i < grey.width * grey.height; ++i)
    grey.pixels.push_back(static_cast<std::uint8_t>(random()));
  TempDir dir;
  const auto source = dir.file("source.pgm");
  writePgm(grey, source);
  const std::vector<TypeCase> lossless = {
      {"grey.png", {}},
      {"interlaced.png", {"-interlace", "PNG"}},
      {"grey16.png", {"-depth", "16"}},
      {"grey.tif", {"-compress", "none"}},
      {"grey8.bmp", {"-type", "Palette", "-compress", "none"}},
      {"rle8.bmp", {"-type", "Palette", "-compress", "RLE"}},
      {"grey.bmp", {"-type", "TrueColor"}},
      {"plain.pgm", {"-compress", "none"}},
      {"grey16.pgm", {"-depth", "16"}},
      {"grey.ppm", {}},
      {"lossless.webp", {"-define", "webp:lossless=true", "-type", "TrueColor"}},
  };
  expectImageMagicksGrey(dir, writeTypes(dir, source, lossless));
}

TEST_F(ImageInput, TiffStripsTallerThanABandAreReadRowByRow) {
  // One strip for the whole page, in each kind read a row at a time: such a strip must not be
  // decoded in one call (the time limit could not stop it) into four bytes a pixel.
  GreyImage grey{37, 301, {}};
  std::mt19937 random(5);
  for (int i = 0; i < grey.width * grey.height; ++i)
    grey.pixels.push_back(static_cast<std::uint8_t>(random()));
  TempDir dir;
  const auto source = dir.file("source.pgm");
  writePgm(grey, source);
  const std::vector<std::string> oneStrip{"-define", "tiff:rows-per-strip=301"};
  auto with = [&oneStrip](std::vector<std::string> options) {
    options.insert(options.end(), oneStrip.begin(), oneStrip.end());
    return options;
  };
  const std::vector<TypeCase> strips = {
      {"grey-none.tif", with({"-compress", "none"})},
      {"grey-lzw.tif", with({"-compress", "lzw"})},
      {"grey-predictor.tif", with({"-compress", "zip", "-define", "tiff:predictor=2"})},
      {"rgb-zip.tif", with({"-compress", "zip", "-type", "TrueColor"})},
      {"min-is-white.tif", with({"-compress", "rle", "-define", "tiff:photometric=min-is-white"})},
      {"bilevel-g4.tif", with({"-monochrome", "-compress", "group4"})},
      {"bilevel-none.tif", with({"-monochrome", "-compress", "none"})},
      {"bilevel-white.tif",
       with({"-monochrome", "-compress", "none", "-define", "tiff:photometric=min-is-white"})},
  };
  expectImageMagicksGrey(dir, writeTypes(dir, source, strips));
}

TEST_F(ImageInput, EveryPageOfATiffIsReadAndNamed) {
  TempDir dir;
  const auto blank = dir.file("blank.png"), qr = dir.file("qr.png"), ean = dir.file("ean.png");
  writePng(GreyImage{200, 150, std::vector<std::uint8_t>(200 * 150, 255)}, blank);
  writePng(symbol("Page two", BarcodeFormat::QR_CODE, 4), qr);
  writePng(symbol("5901234123457", BarcodeFormat::EAN_13, 2), ean);
  const auto tiff = dir.file("document.tif").string();
  auto r = runCommand({"convert", blank.string(), qr.string(), ean.string(), "-compress", "lzw", tiff});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  auto text = kodrinRead({tiff});
  EXPECT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(lines(text.out),
            (std::vector<std::string>{tiff + ":page 2:Page two", tiff + ":page 3:5901234123457"}));

  auto json = kodrinRead({"--json", tiff});
  const auto records = lines(json.out);
  ASSERT_EQ(records.size(), 2u) << json.out << json.err;
  const auto second = nlohmann::json::parse(records[0]), third = nlohmann::json::parse(records[1]);
  EXPECT_EQ(second["page"], 2);
  EXPECT_EQ(second["format"], "QR_CODE");
  EXPECT_EQ(third["page"], 3);
  EXPECT_EQ(third["format"], "EAN_13");
}

TEST_F(ImageInput, HostileFilesAreRefusedWithASentenceNamingThem) {
  TempDir dir;
  const auto& full = *paths_;

  struct Case {
    std::string path;
    std::string message;  // what the line after "kodrin read: PATH: " starts with
  };
  std::vector<Case> cases = {
      {testData("images/oversized-dht.jpg").string(),
       "the JPEG data is damaged: bogus Huffman table definition"},
      {testData("images/header-bomb-65535.png").string(),
       "image too large: 65535\u00d765535 exceeds 100000000 pixels (raise --max-pixels)"},
  };
  // Each type cut to its first 60 % (headers intact, data missing) and to its first 20 bytes.
  for (const auto& path : full) {
    auto bytes = readBytes(path);
    auto cut = bytes;
    cut.resize(bytes.size() * 6 / 10);
    const auto name = std::filesystem::path(path).filename().string();
    writeBytes(dir.file("cut-" + name), cut);
    cut.resize(std::min<std::size_t>(bytes.size(), 20));
    writeBytes(dir.file("head-" + name), cut);
  }
  const std::vector<std::uint8_t> random = {0x13, 0x37, 0xde, 0xad, 0xbe, 0xef, 1, 2, 3, 4, 5, 6, 7, 8};
  writeBytes(dir.file("random.png"), random);
  writeBytes(dir.file("empty.png"), {});
  // A BMP whose header claims INT_MIN rows and a PNM whose width overflows.
  std::vector<std::uint8_t> bmp = readBytes(dir_->file("colour.bmp"));
  bmp[22] = 0, bmp[23] = 0, bmp[24] = 0, bmp[25] = 0x80;
  writeBytes(dir.file("int-min.bmp"), bmp);
  const std::string pnm = "P5 99999999999 3 255\n";
  writeBytes(dir.file("overflow.pgm"), std::vector<std::uint8_t>(pnm.begin(), pnm.end()));
  cases.push_back({dir.file("random.png").string(), "not an image of a known type"});
  cases.push_back({dir.file("empty.png").string(), "it is empty"});
  cases.push_back({dir.file("int-min.bmp").string(), "image too large: "});
  cases.push_back({dir.file("overflow.pgm").string(), "the PNM data is damaged: the width is larger than"});
  cases.push_back({dir.path().string(), "it is a directory"});

  std::vector<std::string> args;
  for (const auto& c : cases) args.push_back(c.path);
  for (const auto& path : full) {
    const auto name = std::filesystem::path(path).filename().string();
    args.push_back(dir.file("cut-" + name).string());
    args.push_back(dir.file("head-" + name).string());
  }
  auto r = kodrinRead(args);
  EXPECT_EQ(r.exitCode, 2);
  const auto errors = lines(r.err);
  // Every cut file is either refused or (a progressive or interlaced image short of its last
  // passes) read to what it holds; no file is passed over in silence and none crashes the tool.
  for (const auto& c : cases) {
    const std::string prefix = "kodrin read: " + c.path + ": " + c.message;
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }))
        << "no line starting \"" << prefix << "\" in\n"
        << r.err;
  }
  for (const auto& path : full) {
    const auto name = std::filesystem::path(path).filename().string();
    const std::string head = "kodrin read: " + dir.file("head-" + name).string() + ": ";
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [&](const std::string& e) { return e.rfind(head, 0) == 0; }))
        << "the first 20 bytes of " << name << " were not refused:\n"
        << r.err;
  }
  for (const auto& e : errors) {
    EXPECT_EQ(e.rfind("kodrin read: ", 0), 0u) << e;
    // A sentence of our own, not a decoder's code word.
    EXPECT_GT(e.size(), e.find(": ", 13) + 12) << e;
  }
}

TEST_F(ImageInput, EndlessAndSilentStreamsEnd) {
  // /dev/zero has no image signature: refused after its first bytes.
  auto zero = kodrinRead({"/dev/zero"});
  EXPECT_EQ(zero.exitCode, 2);
  EXPECT_EQ(
      zero.err,
      "kodrin read: /dev/zero: not an image of a known type (JPEG, PNG, GIF, TIFF, WebP, BMP or PNM)\n");

  // A PNG signature followed by more bytes than the limit allows is refused while it is read.
  std::string endless = "\x89PNG\r\n\x1a\n";
  endless += std::string(3 << 20, '\0');
  auto large = kodrinRead({"--max-pixels", "1", "-"}, endless);
  EXPECT_EQ(large.exitCode, 2);
  EXPECT_EQ(large.err.rfind("kodrin read: -: the input is too large: it exceeds the limit of", 0), 0u)
      << large.err;

  // A FIFO nobody writes to is given up at the time limit instead of waiting forever.
  TempDir dir;
  const auto fifo = dir.file("silent.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto silent = kodrinRead({"--timeout", "0.3", fifo});
  EXPECT_EQ(silent.exitCode, 2);
  EXPECT_EQ(silent.err, "kodrin read: " + fifo + ": no data arrived within the time limit (--timeout)\n");
}

TEST_F(ImageInput, PixelLimitAndTimeLimitAreTheUsers) {
  TempDir dir;
  const auto qr = dir.file("qr.png").string();
  writePng(symbol("Limits", BarcodeFormat::QR_CODE, 4), qr);
  const auto image = loadGrey(qr);

  const std::string limit = std::to_string(image.width * image.height - 1);
  auto small = kodrinRead({"--max-pixels", limit, qr});
  EXPECT_EQ(small.exitCode, 2);
  EXPECT_EQ(small.err, "kodrin read: " + qr + ": image too large: " + std::to_string(image.width) + "\u00d7" +
                           std::to_string(image.height) + " exceeds " + limit +
                           " pixels (raise --max-pixels)\n");
  EXPECT_EQ(kodrinRead({"--max-pixels", std::to_string(image.width * image.height), qr}).out, "Limits\n");

  // Noise with every pass asked for and no time to spend: the read stops and says so. Under a
  // megapixel, so the decoder finishes before it first looks at the clock.
  GreyImage noise{1000, 1000, {}};
  std::mt19937 random(3);
  for (int i = 0; i < noise.width * noise.height; ++i) noise.pixels.push_back(random() & 1 ? 255 : 0);
  const auto noisy = dir.file("noise.pgm").string();
  writePgm(noise, noisy);
  auto stopped = kodrinRead({"-t", "-i", "-r", "--timeout", "0.000001", noisy});
  EXPECT_EQ(stopped.exitCode, 1);
  EXPECT_EQ(stopped.err,
            "kodrin read: " + noisy +
                ": stopped at the time limit of 1e-06 s (--timeout); the results may be incomplete\n");
  EXPECT_EQ(kodrinRead({"--timeout", "0", qr}).out, "Limits\n");
}

TEST_F(ImageInput, DecodingStopsAtTheDeadlineInEveryDecoder) {
  // Black and white noise (so WebP cannot pack it into one slice of the incremental decoder) of
  // more than a megapixel, the decoders' interval between looks at the clock, in every decoder
  // and each kind of row loop in it.
  GreyImage noise{1200, 1000, {}};
  std::mt19937 random(11);
  for (int i = 0; i < noise.width * noise.height; ++i) noise.pixels.push_back(random() & 1 ? 255 : 0);
  TempDir dir;
  const auto source = dir.file("noise.pgm");
  writePgm(noise, source);
  const std::vector<TypeCase> types = {
      {"plain.jpg", {}},
      {"progressive.jpg", {"-interlace", "JPEG"}},
      {"grey.png", {}},
      {"plain.gif", {}},
      {"lzw.tif", {"-compress", "lzw"}},
      {"one-strip.tif", {"-compress", "lzw", "-define", "tiff:rows-per-strip=1000"}},
      {"one-strip-g4.tif", {"-monochrome", "-compress", "group4", "-define", "tiff:rows-per-strip=1000"}},
      {"lossy.webp", {"-quality", "90"}},
      {"lossless.webp", {"-define", "webp:lossless=true"}},
      {"grey.bmp", {"-type", "TrueColor", "BMP3:"}},
      {"rle8.bmp", {"-type", "Palette", "-compress", "RLE", "BMP3:"}},
      {"raw.pgm", {}},
  };
  const auto files = writeTypes(dir, source, types);
  const auto now = std::chrono::steady_clock::now();
  KodrinCli::ImageLimits passed, ahead;
  passed.deadline = now - std::chrono::seconds(1);
  ahead.deadline = now + std::chrono::hours(1);
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    const auto bytes = readBytes(file);
    EXPECT_THROW(KodrinCli::decodeImage(bytes, passed), KodrinCli::ImageTimeout);
    const auto page = KodrinCli::decodeImage(bytes, ahead);
    EXPECT_EQ(page.width, noise.width);
    EXPECT_EQ(page.height, noise.height);
  }

  // The tool says so, naming the file, and counts it as not read.
  const auto large = dir.file("large.png").string();
  writePng(GreyImage{2000, 2000, std::vector<std::uint8_t>(2000 * 2000, 255)}, large);
  const std::string message = "stopped at the time limit of 1e-06 s (--timeout) while decoding the image";
  auto text = kodrinRead({"--timeout", "0.000001", large});
  EXPECT_EQ(text.exitCode, 2);
  EXPECT_EQ(text.err, "kodrin read: " + large + ": " + message + "\n");
  EXPECT_EQ(text.out, "");
  auto json = kodrinRead({"--json", "--timeout", "0.000001", large});
  EXPECT_EQ(json.exitCode, 2);
  EXPECT_EQ(nlohmann::json::parse(json.out), (nlohmann::json{{"file", large}, {"error", message}}));
}
