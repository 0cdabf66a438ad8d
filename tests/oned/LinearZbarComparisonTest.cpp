// Side by side with zbar: one degraded set per symbology that zbar also reads (EAN-13, EAN-8,
// UPC-A, UPC-E, Code 39, Code 93, ITF, Codabar), read by both; prints both read rates per
// symbology and degradation, and the false reads (a text that is not the symbol's). Our reader
// must make no false read.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <tuple>

#include "kodrin/oned/UPCEReader.h"
#include "support/ImageDegradation.h"
#include "support/ImageOps.h"
#include "support/LinearSymbols.h"
#include "support/SyntheticImage.h"

using namespace Kodrin;
using namespace Kodrin::Testing;

namespace {

struct Symbology {
  const char* name;
  const char* zintType;
  BarcodeFormat format;
  std::vector<std::pair<std::string, std::string>> data;  // zint data, our text
  std::vector<std::string> zbarArgs;
};

struct Tally {
  int images = 0, ours = 0, oursFalse = 0, zbar = 0, zbarFalse = 0;
};

// zbar reports UPC-A as the EAN-13 it is (a leading 0), UPC-E expanded to that EAN-13, and
// Codabar with its start and stop.
bool zbarMatches(const std::string& read, const std::string& text, const std::string& zintData,
                 BarcodeFormat format) {
  if (format == BarcodeFormat::UPC_E && read == "0" + OneD::UPCEReader::convertUPCEtoUPCA(text)) return true;
  return read == text || read == "0" + text || read == zintData;
}

}  // namespace

TEST(LinearZbarComparisonTest, ReadRatesAndFalseReads) {
  if (!haveProgram("zbarimg") || !haveProgram("zint")) GTEST_SKIP() << "zbarimg or zint missing";
  const std::vector<Symbology> symbologies = {
      {"EAN-13",
       "13",
       BarcodeFormat::EAN_13,
       {{"590123412345", "5901234123457"},
        {"978316148410", "9783161484100"},
        {"400638133393", "4006381333931"}},
       {}},
      {"EAN-8",
       "13",
       BarcodeFormat::EAN_8,
       {{"9638507", "96385074"}, {"5512345", "55123457"}, {"0000000", "00000000"}},
       {}},
      {"UPC-A",
       "34",
       BarcodeFormat::UPC_A,
       {{"01234567890", "012345678905"}, {"72527273070", "725272730706"}, {"03600029145", "036000291452"}},
       {}},
      {"UPC-E",
       "37",
       BarcodeFormat::UPC_E,
       {{"0123456", "01234565"}, {"0654321", "06543217"}, {"1234503", "12345037"}},
       {}},
      {"Code 39",
       "8",
       BarcodeFormat::CODE_39,
       {{"CODE39", "CODE39"}, {"0123456789", "0123456789"}, {"A-B.C $/+%", "A-B.C $/+%"}},
       {}},
      {"Code 93",
       "25",
       BarcodeFormat::CODE_93,
       {{"CODE93", "CODE93"}, {"0123456789", "0123456789"}, {"A-B.C $/+%", "A-B.C $/+%"}},
       {}},
      {"ITF",
       "3",
       BarcodeFormat::ITF,
       {{"123456", "123456"}, {"9876543210", "9876543210"}, {"12345678901234", "12345678901234"}},
       {}},
      {"Codabar",
       "18",
       BarcodeFormat::CODABAR,
       {{"A12345B", "12345"}, {"B0123456789C", "0123456789"}, {"C-$:/.+D", "-$:/.+"}},
       {}},
  };

  std::printf("%-8s %-11s %9s %9s %7s %7s\n", "symbol", "view", "kodrin", "zbar", "k-false", "z-false");
  std::map<std::string, Tally> totals;
  std::uint32_t seed = 100;
  for (const auto& s : symbologies) {
    std::map<std::string, Tally> byView;
    std::vector<GreyImage> images;
    std::vector<std::tuple<std::string, std::string, std::string>> expected;  // view, text, zint data
    for (const auto& [data, text] : s.data) {
      for (auto& view : degradedSet(zintModules(s.zintType, data), seed++)) {
        auto result = readLinear(view.image, std::nullopt, view.tryHarder, view.tryInverted);
        Tally& t = byView[view.name];
        ++t.images;
        if (result && result->Text() == text && result->BarcodeFormat() == s.format) {
          ++t.ours;
        } else if (result) {
          ++t.oursFalse;
          ADD_FAILURE() << s.name << " " << data << " " << view.name << ": read " << *result->Text() << " as "
                        << toString(result->BarcodeFormat());
        }
        // zbar reads the upright view of the turned one (it scans both directions itself).
        images.push_back(view.name == "rotate90" ? drawModules(zintModules(s.zintType, data), 3)
                                                 : view.image);
        if (view.name == "inverted") images.back() = view.image;
        expected.emplace_back(view.name, text, data);
      }
    }
    const auto zbar = zbarReadAll(images, s.zbarArgs);
    for (std::size_t i = 0; i < images.size(); ++i) {
      const auto& [viewName, text, data] = expected[i];
      Tally& t = byView[viewName];
      bool good = false, bad = false;
      for (const auto& read : zbar[i]) (zbarMatches(read, text, data, s.format) ? good : bad) = true;
      t.zbar += good;
      t.zbarFalse += bad;
    }
    Tally sum;
    for (const auto& [view, t] : byView) {
      std::printf("%-8s %-11s %4d/%-4d %4d/%-4d %7d %7d%s\n", s.name, view.c_str(), t.ours, t.images, t.zbar,
                  t.images, t.oursFalse, t.zbarFalse, t.ours < t.zbar ? "  <" : "");
      sum.images += t.images;
      sum.ours += t.ours;
      sum.zbar += t.zbar;
      sum.oursFalse += t.oursFalse;
      sum.zbarFalse += t.zbarFalse;
    }
    std::printf("%-8s %-11s %4d/%-4d %4d/%-4d %7d %7d\n", s.name, "ALL", sum.ours, sum.images, sum.zbar,
                sum.images, sum.oursFalse, sum.zbarFalse);
  }
}

// Images without any barcode: uniform noise, random bar-like stripes under a lighting gradient
// (SyntheticImage), regular stripe patterns of every period, and a busy text-like scene. Every
// linear reader runs over them in try-harder mode; any result is a false read.
TEST(LinearZbarComparisonTest, NoReadsWithoutBarcodes) {
  std::vector<std::pair<std::string, GreyImage>> images;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    GreyImage stripes{400, 120, barcodeLikeImage(400, 120, seed, 8, 1 + static_cast<int>(seed % 4))};
    images.emplace_back("stripes" + std::to_string(seed), stripes);
    GreyImage grey{320, 120, std::vector<std::uint8_t>(320 * 120, 128)};
    images.emplace_back("noise" + std::to_string(seed), addNoise(grey, 127, seed));
    GreyImage blank{600, 400, std::vector<std::uint8_t>(600 * 400, 235)};
    images.emplace_back("scene" + std::to_string(seed), pasteIntoBusy(blank, 900, 600, 150, 100, seed));
  }
  for (int period = 1; period <= 6; ++period) {
    GreyImage regular{360, 60, std::vector<std::uint8_t>(360 * 60, 255)};
    for (int y = 0; y < regular.height; ++y)
      for (int x = 40; x < 320; ++x)
        if ((x / period) % 2 == 0) regular.pixels[static_cast<std::size_t>(y * regular.width + x)] = 0;
    images.emplace_back("period" + std::to_string(period), regular);
  }
  int falseReads = 0;
  for (const auto& [name, image] : images) {
    // All_1D leaves MSI out: it is asked for on its own.
    for (int pass = 0; pass < 3; ++pass) {
      const bool inverted = pass == 1;
      auto result = readLinear(image, pass == 2 ? BarcodeFormat::MSI : BarcodeFormat::All_1D, true, inverted);
      if (!result) continue;
      ++falseReads;
      ADD_FAILURE() << name
                    << (pass == 1   ? " inverted"
                        : pass == 2 ? " MSI"
                                    : "")
                    << ": read \"" << *result->Text() << "\" as " << toString(result->BarcodeFormat());
    }
  }
  std::printf("false reads in %zu reads of images without barcodes: %d\n", images.size() * 3, falseReads);
}

// EAN/UPC symbols cropped to 0-3 modules of white on each side (zint's modules, 3 pixels each;
// 0 puts the guards' outer bars in the image's first and last columns): read in the default mode
// when the guards, the check digit and a second row agree; zbar's reads of the same images are
// printed beside ours.
TEST(LinearZbarComparisonTest, EanUpcWithTheQuietZoneCutShort) {
  ASSERT_TRUE(haveProgram("zbarimg") && haveProgram("zint")) << "zbarimg or zint missing";
  const std::vector<std::tuple<const char*, const char*, std::string, BarcodeFormat>> symbols = {
      {"EAN-13", "13", "590123412345", BarcodeFormat::EAN_13},
      {"EAN-8", "13", "9638507", BarcodeFormat::EAN_8},
      {"UPC-A", "34", "72527273070", BarcodeFormat::UPC_A},
      {"UPC-E", "37", "0123456", BarcodeFormat::UPC_E}};
  const std::vector<std::string> texts = {"5901234123457", "96385074", "725272730706", "01234565"};
  std::vector<GreyImage> images;
  int ours = 0;
  for (std::size_t s = 0; s < symbols.size(); ++s) {
    const auto& [name, type, data, format] = symbols[s];
    const std::string modules = zintModules(type, data);
    for (int quiet = 0; quiet <= 3; ++quiet) {
      images.push_back(drawModules(modules, 3, quiet));
      auto result = readLinear(images.back(), std::nullopt);
      const bool good = result && result->Text() == texts[s] && result->BarcodeFormat() == format;
      ours += good;
      EXPECT_TRUE(good) << name << " with " << quiet
                        << " modules of quiet zone: " << (result ? *result->Text() : std::string("not read"));
    }
  }
  const auto zbar = zbarReadAll(images);
  int zbarRead = 0;
  for (std::size_t i = 0; i < images.size(); ++i) zbarRead += !zbar[i].empty();
  std::printf("EAN/UPC with 0-3 modules of quiet zone: kodrin %d/%zu, zbar %d/%zu\n", ours, images.size(),
              zbarRead, images.size());
}

// bwip-js draws a symbol with no margin unless asked: its first and last bars lie in the image's
// first and last columns (with the human-readable digits of an EAN, the first digit stands in the
// left quiet zone). Those pictures read in the default mode, with their add-ons, as zbar reads
// them; cropped into the symbol, a pixel at a time from either side, they give no other text.
TEST(LinearZbarComparisonTest, SymbolsDrawnWithoutAMarginRead) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg missing";
  struct Case {
    const char* encoder;
    const char* text;
    BarcodeFormat format;
    const char* expected;
    const char* addOn;
    int scale;  // and one more
  };
  const Case cases[] = {{"ean13", "5901234123457", BarcodeFormat::EAN_13, "5901234123457", "", 2},
                        {"ean13", "5901234123457 12", BarcodeFormat::EAN_13, "5901234123457", "12", 2},
                        {"ean13", "9780306406157 90000", BarcodeFormat::EAN_13, "9780306406157", "90000", 2},
                        {"ean8", "96385074", BarcodeFormat::EAN_8, "96385074", "", 2},
                        {"upca", "725272730706", BarcodeFormat::UPC_A, "725272730706", "", 2},
                        {"upce", "01234565", BarcodeFormat::UPC_E, "01234565", "", 2},
                        {"isbn", "978-1-56581-231-4", BarcodeFormat::EAN_13, "9781565812314", "", 2},
                        {"code128", "Margin 128", BarcodeFormat::CODE_128, "Margin 128", "", 1},
                        {"code39", "MARGIN-39", BarcodeFormat::CODE_39, "MARGIN-39", "", 1},
                        {"code93", "MARGIN 93", BarcodeFormat::CODE_93, "MARGIN 93", "", 1},
                        {"rationalizedCodabar", "A40156B", BarcodeFormat::CODABAR, "40156", "", 1}};
  std::vector<BwipJob> jobs;
  for (const auto& c : cases)
    for (const bool withText : {false, true})
      for (const int scale : {c.scale, c.scale + 1}) {
        jobs.push_back({c.encoder, c.text, {}, scale});
        if (withText) jobs.back().options.emplace_back("includetext", "");
        if (c.format == BarcodeFormat::CODE_93) jobs.back().options.emplace_back("includecheck", "");
      }
  const auto drawn = bwipRenderAll(jobs);
  std::vector<GreyImage> images;
  int ours = 0;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    ASSERT_TRUE(drawn[j]) << jobs[j].encoder << " " << jobs[j].text;
    const Case& c = cases[j / 4];
    images.push_back(*drawn[j]);
    auto result = readLinear(*drawn[j], std::nullopt);
    const auto* addOn =
        result ? result->metadata<std::string>(ResultMetadataType::UPC_EAN_EXTENSION) : nullptr;
    const bool good = result && result->Text() == c.expected && result->BarcodeFormat() == c.format &&
                      (addOn ? *addOn : std::string()) == c.addOn;
    ours += good;
    EXPECT_TRUE(good) << c.encoder << " \"" << c.text << "\" at scale " << jobs[j].scale
                      << (j % 4 >= 2 ? " with its text" : "") << ": "
                      << (result ? *result->Text() : std::string("not read"));

    // Cropped through the symbol from either side, a pixel at a time: the part left holds no
    // other text.
    if (jobs[j].scale != c.scale) continue;
    const GreyImage& image = *drawn[j];
    for (int cut = 1; cut < image.width / 2; ++cut) {
      for (const bool fromLeft : {true, false}) {
        GreyImage piece{image.width - cut, image.height, {}};
        for (int y = 0; y < image.height; ++y) {
          const auto row =
              image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + (fromLeft ? cut : 0);
          piece.pixels.insert(piece.pixels.end(), row, row + piece.width);
        }
        if (auto other = readLinear(piece, BarcodeFormat::All_1D)) {
          EXPECT_EQ(*other->Text(), c.expected)
              << c.encoder << " cut by " << cut << " px from the " << (fromLeft ? "left" : "right");
        }
      }
    }
  }
  const auto zbar = zbarReadAll(images);
  int zbarRead = 0;
  for (const auto& reads : zbar) zbarRead += !reads.empty();
  std::printf("linear symbols drawn without a margin: kodrin %d/%zu, zbar %d/%zu\n", ours, images.size(),
              zbarRead, images.size());
}

namespace {

// The GS1 check digit of `digits`: weights 3, 1, 3, ... from the right.
char gs1CheckDigit(const std::string& digits) {
  int sum = 0;
  for (std::size_t i = 0; i < digits.size(); ++i)
    sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

}  // namespace

// EAN/UPC made by zint at 1 and 2 pixels per module under additive Gaussian noise of rising
// strength, eight symbols per symbology and strength, read by both readers (ours in its default
// mode); prints the table. We read at least as many as zbar of each symbology and strength, and
// never a wrong text.
TEST(LinearZbarComparisonTest, EanUpcUnderGaussianNoise) {
  ASSERT_TRUE(haveProgram("zbarimg") && haveProgram("zint")) << "zbarimg or zint missing";
  struct Kind {
    const char* name;
    const char* zintType;
    BarcodeFormat format;
    int digits;  // the data zint gets, without the check digit
  };
  const Kind kinds[] = {{"EAN-13", "13", BarcodeFormat::EAN_13, 12},
                        {"EAN-8", "13", BarcodeFormat::EAN_8, 7},
                        {"UPC-A", "34", BarcodeFormat::UPC_A, 11},
                        {"UPC-E", "37", BarcodeFormat::UPC_E, 7}};
  const double sigmas[] = {30.0, 50.0, 70.0};
  std::mt19937 random(2024);
  std::printf("%-8s %6s %9s %9s\n", "symbol", "sigma", "kodrin", "zbar");
  for (const auto& kind : kinds) {
    std::vector<GreyImage> images;
    std::vector<std::pair<std::string, std::string>> expected;  // our text, zint data
    std::vector<int> oursBySigma(std::size(sigmas), 0);
    for (int n = 0; n < 8; ++n) {
      std::string data;
      for (int d = 0; d < kind.digits; ++d) data += static_cast<char>('0' + random() % 10);
      if (kind.format == BarcodeFormat::EAN_13 && data[0] == '0') data[0] = '1';  // else a UPC-A
      if (kind.format == BarcodeFormat::UPC_E) {
        // Number system 0 and a last digit of 5 to 9 after a non-zero digit: always a UPC-E.
        data[0] = '0';
        data[5] = static_cast<char>('1' + random() % 9);
        data[6] = static_cast<char>('5' + random() % 5);
      }
      // UPC-E's check digit is that of the UPC-A it stands for.
      const std::string text =
          data + gs1CheckDigit(kind.format == BarcodeFormat::UPC_E
                                   ? OneD::UPCEReader::convertUPCEtoUPCA(data + "0").substr(0, 11)
                                   : data);
      const std::string modules = zintModules(kind.zintType, data);
      for (std::size_t s = 0; s < std::size(sigmas); ++s) {
        images.push_back(addGaussianNoise(drawModules(modules, 1 + n % 2), sigmas[s], random()));
        expected.emplace_back(text, data);
        auto result = readLinear(images.back(), std::nullopt);
        if (result && result->Text() == text && result->BarcodeFormat() == kind.format)
          ++oursBySigma[s];
        else if (result)
          ADD_FAILURE() << kind.name << " " << text << " sigma " << sigmas[s] << ": read " << *result->Text()
                        << " as " << toString(result->BarcodeFormat());
      }
    }
    const auto zbar = zbarReadAll(images);
    std::vector<int> zbarBySigma(std::size(sigmas), 0);
    for (std::size_t i = 0; i < images.size(); ++i) {
      bool good = false;
      for (const auto& read : zbar[i])
        good |= zbarMatches(read, expected[i].first, expected[i].second, kind.format);
      zbarBySigma[i % std::size(sigmas)] += good;
    }
    for (std::size_t s = 0; s < std::size(sigmas); ++s) {
      std::printf("%-8s %6.0f %7d/8 %7d/8%s\n", kind.name, sigmas[s], oursBySigma[s], zbarBySigma[s],
                  oursBySigma[s] < zbarBySigma[s] ? "  <" : "");
      EXPECT_GE(oursBySigma[s], zbarBySigma[s]) << kind.name << " under noise of sigma " << sigmas[s];
    }
  }
}
