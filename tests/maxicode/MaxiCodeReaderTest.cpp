// MaxiCode reading through the public reader: zint's and bwip-js's drawings at several scales as
// pure images, then turned, in perspective, blurred and on a page, where the bull's-eye search
// finds them; and images without a MaxiCode, which must give nothing.
#include <gtest/gtest.h>

#include "kodrin/maxicode/MaxiCodeReader.h"
#include "kodrin/reader/BarcodeReader.h"
#include "support/ImageDegradation.h"
#include "support/ImageOps.h"
#include "support/LinearSymbols.h"
#include "support/SyntheticImage.h"
#include "support/ZintImage.h"

using namespace Kodrin;
using namespace Kodrin::Testing;

namespace {

const std::string GS = "\x1d";
const std::string RS = "\x1e";

std::shared_ptr<Result> readMaxiCode(const GreyImage& image, bool pure, bool tryHarder = false) {
  BarcodeReader reader;
  reader.setPureBarcode(pure);
  reader.setTryHarder(tryHarder);
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::MAXICODE});
  return reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8);
}

struct Symbol {
  ZintJob job;
  std::string text;
  const char* mode;
};

const std::vector<Symbol>& zintSymbols() {
  static const std::vector<Symbol> symbols = {
      {{"MAXICODE", "Ship to 634 Alpha Dr", {"--mode=2", "--primary=152382802840001"}},
       "152382802" + GS + "840" + GS + "001" + GS + "Ship to 634 Alpha Dr",
       "2"},
      {{"MAXICODE",
        "[)>\\R01\\G96123456\\G1Z00004951\\GUPSN\\G06X610\\G159\\G1/1\\GY\\GPA\\R\\E",
        {"--mode=2", "--primary=152382802840001", "--esc"}},
       "[)>" + RS + "01" + GS + "96152382802" + GS + "840" + GS + "001" + GS + "123456" + GS + "1Z00004951" +
           GS + "UPSN" + GS + "06X610" + GS + "159" + GS + "1/1" + GS + "Y" + GS + "PA" + RS + "\x04",
       "2"},
      {{"MAXICODE", "Parcel 7", {"--mode=3", "--primary=ZK4VR7826001"}},
       "ZK4VR7" + GS + "826" + GS + "001" + GS + "Parcel 7",
       "3"},
      {{"MAXICODE", "Standard symbol, mode 4: 0123456789 abc XYZ !?", {"--mode=4"}},
       "Standard symbol, mode 4: 0123456789 abc XYZ !?",
       "4"},
      {{"MAXICODE", std::string(93, 'M'), {"--mode=4"}}, std::string(93, 'M'), "4"},
      {{"MAXICODE", "Enhanced error correction in mode 5, a long secondary message of 70 ch", {"--mode=5"}},
       "Enhanced error correction in mode 5, a long secondary message of 70 ch",
       "5"},
  };
  return symbols;
}

}  // namespace

TEST(MaxiCodeReaderTest, PureZintSymbolsAtSeveralScales) {
  if (!haveProgram("zint")) FAIL() << "zint is missing: run scripts/install-deps.sh";
  std::vector<ZintJob> jobs;
  std::vector<const Symbol*> symbols;
  for (const auto& s : zintSymbols())
    for (double scale : {0.5, 1.0, 1.5, 2.5, 4.0}) {
      ZintJob job = s.job;
      job.scale = scale;
      jobs.push_back(job);
      symbols.push_back(&s);
    }
  const auto images = zintImages(jobs);
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(symbols[i]->mode + std::string(" scale ") + std::to_string(jobs[i].scale));
    for (bool pure : {true, false}) {
      // Half scale is about 5 pixels per module: sampled as a pure image, too small to locate.
      if (!pure && jobs[i].scale < 1.0) continue;
      SCOPED_TRACE(pure ? "pure" : "located");
      auto result = readMaxiCode(withMargin(images[i], pure ? 0 : 30), pure);
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result->Text(), symbols[i]->text);
      EXPECT_EQ(result->BarcodeFormat(), BarcodeFormat::MAXICODE);
      EXPECT_EQ(metadataOf<std::string>(*result, ResultMetadataType::ERROR_CORRECTION_LEVEL),
                symbols[i]->mode);
      // The pure reading has no points; the located one gives the bull's-eye's centre.
      EXPECT_EQ(result->ResultPoints()->size(), pure ? 0u : 1u);
    }
  }
}

// Text in another character set is announced by an ECI: its number in one to four codewords after
// the ECI character, and the characters that follow are bytes in that set. zint writes them; the
// text comes back as written, not as the ECI character and Latin-1 bytes.
TEST(MaxiCodeReaderTest, TextAfterAnEciIsReadInItsCharacterSet) {
  if (!haveProgram("zint")) FAIL() << "zint is missing: run scripts/install-deps.sh";
  const std::vector<std::pair<int, std::string>> cases = {
      {3, "Grüße aus Köln"},
      {7, "Привет, мир"},
      {9, "Καλημέρα"},
      {20, "日本語のテキスト"},
      {26, "UTF-8: Grüße ✓ 日本"},
      {28, "繁體中文"},
      {26, "two " + std::string(40, 'x') + " é"},  // the ECI after a latch from set A
  };
  std::vector<ZintJob> jobs;
  for (const auto& [eci, text] : cases)
    jobs.push_back({"MAXICODE", text, {"--mode=4", "--eci=" + std::to_string(eci)}, 2.0});
  // The structured carrier message of mode 2 keeps its header before the announced text.
  jobs.push_back({"MAXICODE", "Straße 5", {"--mode=2", "--primary=152382802840001", "--eci=26"}, 2.0});
  const auto images = zintImages(jobs);
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::string expected =
        i < cases.size() ? cases[i].second : "152382802" + GS + "840" + GS + "001" + GS + "Straße 5";
    auto result = readMaxiCode(images[i], true);
    ASSERT_NE(result, nullptr) << expected;
    EXPECT_EQ(result->Text(), expected);
  }
}

TEST(MaxiCodeReaderTest, PureExtractionSamplesTheHexagonRows) {
  // zint's module grid drawn as 6 x 5 pixel cells, odd rows shifted right by half a cell: the
  // pure sampling gives back every module.
  if (!haveProgram("zint")) FAIL() << "zint is missing: run scripts/install-deps.sh";
  const auto rows = zintDump("MAXICODE", "Pure sampling", {"--mode=4"});
  ASSERT_EQ(rows.size(), 33u);
  BitMatrix grid(30, 33);
  BitMatrix image(30 * 6 + 3, 33 * 5);
  for (int y = 0; y < 33; ++y)
    for (int x = 0; x < 30; ++x)
      if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '1') {
        grid.set(x, y);
        image.setRegion(x * 6 + ((y & 1) != 0 ? 3 : 0), y * 5, 6, 5);
      }
  EXPECT_EQ(MaxiCode::MaxiCodeReader::extractPureBits(image), grid);
  EXPECT_EQ(MaxiCode::MaxiCodeReader::extractPureBits(BitMatrix(5, 5)), std::nullopt);  // nothing dark
}

TEST(MaxiCodeReaderTest, BwipJsSymbols) {
  struct Case {
    BwipJob job;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{"maxicode", "Mode four from bwip-js", {{"mode", "4"}}, 2}, "Mode four from bwip-js"},
      {{"maxicode", "Mode five from bwip-js", {{"mode", "5"}}, 3}, "Mode five from bwip-js"},
      {{"maxicode",
        "[)>^03001^02996152382802^029840^029001^0291Z00004951^029UPSN^02906X610^029159^0291234567^0291/"
        "1^029^029Y^029634 ALPHA DR^029PITTSBURGH^029PA^030^004",
        {{"mode", "2"}, {"parse", ""}},
        2},
       "[)>" + RS + "01" + GS + "96152382802" + GS + "840" + GS + "001" + GS + "1Z00004951" + GS + "UPSN" +
           GS + "06X610" + GS + "159" + GS + "1234567" + GS + "1/1" + GS + GS + "Y" + GS + "634 ALPHA DR" +
           GS + "PITTSBURGH" + GS + "PA" + RS + "\x04"},
      {{"maxicode", "[)>^03001^02996B1050 ^029056^029999^029Parcel", {{"mode", "3"}, {"parse", ""}}, 2},
       "[)>" + RS + "01" + GS + "96B1050 " + GS + "056" + GS + "999" + GS + "Parcel"},
  };
  std::vector<BwipJob> jobs;
  for (const auto& c : cases) jobs.push_back(c.job);
  const auto images = bwipRenderAll(jobs);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].job.text);
    ASSERT_TRUE(images[i].has_value()) << "bwip-js refused it";
    for (bool pure : {true, false}) {
      SCOPED_TRACE(pure ? "pure" : "located");
      auto result = readMaxiCode(pure ? *images[i] : withMargin(*images[i], 25), pure);
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result->Text(), cases[i].text);
    }
  }
}

TEST(MaxiCodeReaderTest, LocatedInGeneralImages) {
  if (!haveProgram("zint")) FAIL() << "zint is missing: run scripts/install-deps.sh";
  const auto& symbol = zintSymbols()[3];
  ZintJob job = symbol.job;
  job.scale = 1.5;
  const GreyImage base = withMargin(zintImage(job), 40);
  const int w = base.width;
  const int h = base.height;
  struct View {
    std::string name;
    GreyImage image;
  };
  std::vector<View> views = {
      {"rotate 30", rotateImage(base, 30.0)},
      {"rotate 137", rotateImage(base, 137.0)},
      {"rotate 180", rotateImage(base, 180.0)},
      {"rotate -71", rotateImage(base, -71.0)},
      // The bull's-eye gives an affine view of the symbol: mild perspective only.
      {"perspective",
       warpImage(base, {{{20, 10}, {w - 15.0, 18}, {w - 25.0, h - 12.0}, {10, h - 5.0}}}, w, h)},
      {"tilt", tilt(base, 0.05)},
      {"blur", gaussianBlur(base, 1.2)},
      {"noise", addNoise(base, 40, 3)},
      {"low contrast", compressContrast(base, 90, 160)},
      {"on a page", pasteIntoBusy(base, 1400, 1100, 500, 300, 9)},
      {"jpeg", jpegRoundTrip(rotateImage(base, 12.0), 60)},
  };
  for (const auto& view : views) {
    SCOPED_TRACE(view.name);
    auto result = readMaxiCode(view.image, false);
    if (!result) result = readMaxiCode(view.image, false, true);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Text(), symbol.text);
  }
}

TEST(MaxiCodeReaderTest, NoFalseReads) {
  if (!haveProgram("zint")) FAIL() << "zint is missing: run scripts/install-deps.sh";
  std::vector<GreyImage> images;
  for (const char* type : {"QRCODE", "DATAMATRIX", "AZTEC", "PDF417", "DOTCODE", "HANXIN", "ULTRA"})
    for (double scale : {1.0, 3.0})
      images.push_back(
          withMargin(zintImage({type, "MaxiCode is not in this image 0123456789", {}, scale}), 20));
  for (const char* type : {"CODE128", "EANX", "DBAR_EXP"})
    images.push_back(drawModules(
        zintModules(type, std::string(type) == "DBAR_EXP" ? "[01]98898765432106" : "590123412345"), 2));
  for (std::uint32_t seed = 1; seed <= 10; ++seed)
    images.push_back({400, 300, barcodeLikeImage(400, 300, seed)});
  images.push_back(
      pasteIntoBusy(GreyImage{10, 10, std::vector<std::uint8_t>(100, 255)}, 1000, 800, 400, 300, 5));
  // A bull's-eye with no symbol around it, and one whose modules are noise.
  {
    GreyImage target{240, 240, std::vector<std::uint8_t>(240 * 240, 255)};
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 240; ++x) {
        const double r = std::hypot(x - 120.0, y - 120.0) / 8.0;
        const int ring = static_cast<int>(r - 0.75);
        if (r >= 0.75 && ring < 6 && ring % 2 == 0) target.pixels[static_cast<std::size_t>(y * 240 + x)] = 0;
      }
    images.push_back(target);
    images.push_back(addNoise(target, 120, 4));
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(i);
    for (bool pure : {true, false}) {
      auto result = readMaxiCode(images[i], pure, true);
      EXPECT_EQ(result, nullptr) << *result->Text();
    }
  }
}
