// PDF417 symbols written by independent encoders (zint and bwip-js) are read with the exact text:
// every compaction, every level, 1 to 30 columns, 3 to 90 rows, compact symbols, Latin-1, ECI
// and binary content, macro PDF417 metadata; then a sample under degradations (module size, row
// height, rotation, perspective, blur, noise, JPEG, contrast, a cropped side), two symbols per
// image, and images without any PDF417, where nothing may be read. No reader of PDF417 exists on
// this machine to compare with, so each degradation reports its read rate against a floor set
// from measurement; a wrong text always fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>

#include "kodrin/core/Utf8.h"
#include "kodrin/oned/Code128Writer.h"
#include "kodrin/pdf417/PDF417Writer.h"
#include "kodrin/pdf417/encoder/PDF417.h"
#include "kodrin/qrcode/QRCodeWriter.h"
#include "pdf417/Pdf417TestSupport.h"
#include "support/FalseReadSet.h"
#include "support/ImageDegradation.h"
#include "support/ImageOps.h"
#include "support/LinearSymbols.h"
#include "support/SyntheticImage.h"

namespace Kodrin::Testing {
namespace {

enum class Content { Upper, Lower, Mixed, Digits, Latin1, Utf8Eci, Binary };
constexpr std::array<Content, 7> CONTENTS = {Content::Upper,  Content::Lower,  Content::Mixed,
                                             Content::Digits, Content::Latin1, Content::Utf8Eci,
                                             Content::Binary};

const char* toString(Content c) {
  switch (c) {
    case Content::Upper:
      return "upper";
    case Content::Lower:
      return "lower";
    case Content::Mixed:
      return "mixed";
    case Content::Digits:
      return "digits";
    case Content::Latin1:
      return "latin1";
    case Content::Utf8Eci:
      return "utf8-eci";
    case Content::Binary:
      return "binary";
  }
  return "?";
}

// A text of about `length` characters: the UTF-8 text to hand the peer and the text expected
// back (they differ only for binary data, whose bytes come back as ISO-8859-1 characters).
struct Message {
  std::string input;
  std::string expected;
};

Message makeMessage(Content content, int length, std::uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](std::string_view alphabet) { return alphabet[rng() % alphabet.size()]; };
  Message m;
  for (int i = 0; i < length; i++) {
    switch (content) {
      case Content::Upper:
        m.input += pick("ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
        break;
      case Content::Lower:
        m.input += pick("abcdefghijklmnopqrstuvwxyz ABC");
        break;
      case Content::Mixed:
        m.input += pick("Az09&,:#-.$/+%*=^;<>@[]_`~!\"|()?{}' \t\r\n");
        break;
      case Content::Digits:
        m.input += pick("0123456789");
        break;
      case Content::Latin1: {
        static const std::u32string letters = U"Grüße abc ÀÉÎõü×ÿ¡¿";
        appendUtf8(m.input, letters[rng() % letters.size()]);
        break;
      }
      case Content::Utf8Eci: {
        static const std::u32string letters = U"Привет мир 你好 héllo";
        appendUtf8(m.input, letters[rng() % letters.size()]);
        break;
      }
      case Content::Binary: {
        const auto b = static_cast<unsigned char>(1 + rng() % 255);
        m.input += static_cast<char>(b);
        appendUtf8(m.expected, b);
        break;
      }
    }
  }
  if (content != Content::Binary) m.expected = m.input;
  return m;
}

struct PeerSymbol {
  std::string name;
  std::string expected;
  BitMatrix modules;  // one row per symbol row, no quiet zone
};

// zint symbols over a rotating table of contents, levels, column counts and row limits.
std::vector<PeerSymbol> zintSymbols(int count, std::uint32_t seed) {
  std::vector<PeerSymbol> symbols;
  for (int i = 0; i < count; i++) {
    const Content content = CONTENTS[static_cast<std::size_t>(i) % CONTENTS.size()];
    const int level = i % 9;
    const bool compact = i % 5 == 4;
    // Lengths from a few characters to near the capacity of a large symbol.
    const int length =
        1 + static_cast<int>((static_cast<std::uint32_t>(i) * 37u + seed) % (level >= 7 ? 120u : 400u));
    const Message m = makeMessage(content, length, seed + static_cast<std::uint32_t>(i));
    std::vector<std::string> args = {"--secure=" + std::to_string(level)};
    if (i % 3 == 0) args.push_back("--cols=" + std::to_string(1 + i % 30));
    if (i % 3 == 1 && i % 2 == 0) args.push_back("--rows=" + std::to_string(3 + (i * 7) % 88));
    if (content == Content::Utf8Eci) args.push_back("--eci=26");
    if (content == Content::Binary) args.push_back("--binary");
    std::string name = std::string("zint ") + (compact ? "PDF417COMP" : "PDF417") + " " + toString(content) +
                       " len " + std::to_string(length);
    for (const auto& a : args) name += " " + a;
    try {
      symbols.push_back({name, m.expected, zintPdf417(m.input, args, compact)});
    } catch (const std::runtime_error&) {
      // zint refuses a few combinations (too many rows or columns for the data): try without limits.
      args.erase(std::remove_if(args.begin(), args.end(),
                                [](const std::string& a) {
                                  return a.rfind("--cols", 0) == 0 || a.rfind("--rows", 0) == 0;
                                }),
                 args.end());
      symbols.push_back({name + " (no limits)", m.expected, zintPdf417(m.input, args, compact)});
    }
  }
  return symbols;
}

std::vector<PeerSymbol> bwipSymbols(int count, std::uint32_t seed) {
  std::vector<BwipJob> jobs;
  std::vector<std::pair<std::string, std::string>> meta;
  constexpr std::array<Content, 5> BWIP_CONTENTS = {Content::Upper, Content::Lower, Content::Mixed,
                                                    Content::Digits, Content::Latin1};
  for (int i = 0; i < count; i++) {
    const Content content = BWIP_CONTENTS[static_cast<std::size_t>(i) % BWIP_CONTENTS.size()];
    const int length = 1 + static_cast<int>((static_cast<std::uint32_t>(i) * 53u + seed) % 300u);
    const Message m = makeMessage(content, length, seed + 1000u + static_cast<std::uint32_t>(i));
    BwipJob job;
    job.encoder = i % 4 == 3 ? "pdf417compact" : "pdf417";
    job.text = m.input;
    // bwip-js takes the text as UTF-8 unless told to take each character as one byte.
    if (content == Content::Latin1) job.options.emplace_back("binarytext", "");
    job.options.emplace_back("eclevel", std::to_string(i % 7));
    if (i % 2 == 0) job.options.emplace_back("columns", std::to_string(5 + (i * 11) % 26));
    if (i % 6 == 1) job.options.emplace_back("rows", std::to_string(std::min(90, 10 + i)));
    std::string name = "bwip-js " + job.encoder + " " + toString(content) + " len " + std::to_string(length);
    for (const auto& [k, v] : job.options) name += " " + k + "=" + v;
    jobs.push_back(std::move(job));
    meta.emplace_back(name, m.expected);
  }
  const auto images = bwipRenderAll(jobs);
  std::vector<PeerSymbol> symbols;
  for (std::size_t i = 0; i < images.size(); i++) {
    EXPECT_TRUE(images[i].has_value()) << "bwip-js refused " << meta[i].first;
    if (images[i]) symbols.push_back({meta[i].first, meta[i].second, modulesOfImage(*images[i])});
  }
  return symbols;
}

const std::vector<PeerSymbol>& allSymbols() {
  static const std::vector<PeerSymbol> symbols = [] {
    auto s = zintSymbols(140, 11);
    auto b = bwipSymbols(60, 29);
    s.insert(s.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
    return s;
  }();
  return symbols;
}

// Reads `image` and checks the text; returns whether it was read. A wrong text fails the test.
bool readsAs(const GreyImage& image, const PeerSymbol& symbol, const std::string& how) {
  const auto text = readPdf417(image);
  if (!text) return false;
  EXPECT_EQ(*text, symbol.expected) << symbol.name << " " << how;
  return *text == symbol.expected;
}

TEST(PDF417ReaderPeer, CleanSymbolsEveryModeLevelAndSize) {
  const auto& symbols = allSymbols();
  ASSERT_GE(symbols.size(), 190u);
  int rows90 = 0, cols30 = 0, cols1 = 0;
  for (const auto& s : symbols) {
    EXPECT_TRUE(readsAs(drawModules(s.modules, 2, 6, 20), s, "clean 2x6")) << s.name << ": not read";
    rows90 += s.modules.Height() >= 80;
    cols1 += s.modules.Width() <= 17 * 5 + 18;
    cols30 += s.modules.Width() >= 17 * 33;
  }
  // The table reaches the extremes of the format.
  EXPECT_GT(rows90, 0);
  EXPECT_GT(cols1, 0);
  EXPECT_GT(cols30, 0);
}

// Every 7th symbol, to keep the degraded runs short.
std::vector<const PeerSymbol*> sample() {
  std::vector<const PeerSymbol*> s;
  const auto& all = allSymbols();
  for (std::size_t i = 0; i < all.size(); i += 7) s.push_back(&all[i]);
  return s;
}

struct Degradation {
  std::string name;
  std::function<GreyImage(const BitMatrix&, std::uint32_t)> make;
  double floor;  // the read rate measured when this test was written, less a margin
};

GreyImage cropSide(const GreyImage& image, int left, int right) {
  GreyImage out;
  out.width = image.width - left - right;
  out.height = image.height;
  for (int y = 0; y < image.height; y++)
    for (int x = left; x < image.width - right; x++)
      out.pixels.push_back(image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                        static_cast<std::size_t>(x)]);
  return out;
}

// White border of `n` pixels.
GreyImage pad(const GreyImage& image, int n) {
  GreyImage out;
  out.width = image.width + 2 * n;
  out.height = image.height + 2 * n;
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 255);
  for (int y = 0; y < image.height; y++)
    for (int x = 0; x < image.width; x++)
      out.pixels[static_cast<std::size_t>(y + n) * static_cast<std::size_t>(out.width) +
                 static_cast<std::size_t>(x + n)] =
          image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(x)];
  return out;
}

// Runs every degradation over the symbols, prints the read rates and checks them against the
// floors.
void runDegradations(const std::vector<Degradation>& degradations,
                     const std::vector<const PeerSymbol*>& symbols) {
  for (const auto& d : degradations) {
    int read = 0;
    std::uint32_t seed = 1;
    for (const PeerSymbol* s : symbols) {
      const bool ok = readsAs(d.make(s->modules, seed++), *s, d.name);
      read += ok;
      if (!ok) std::printf("MISS %s: %s\n", d.name.c_str(), s->name.c_str());
    }
    const double rate = static_cast<double>(read) / static_cast<double>(symbols.size());
    std::printf("%-34s %3d/%zu\n", d.name.c_str(), read, symbols.size());
    EXPECT_GE(rate, d.floor) << d.name;
  }
}

TEST(PDF417ReaderPeer, ModuleSizesAndRowHeights) {
  std::vector<Degradation> degradations;
  for (int w = 1; w <= 6; w++)
    for (int h = 2; h <= 4; h++)
      degradations.push_back(
          {std::to_string(w) + " px/module, rows " + std::to_string(h) + " modules",
           [w, h](const BitMatrix& m, std::uint32_t) { return drawModules(m, w, w * h, 4 * w + 4); },
           w == 1 ? 0.8 : 1.0});
  runDegradations(degradations, sample());
}

// Every 15 degrees, zint's and bwip-js's symbols apart (a sample of each over their column,
// row and level shapes). Turns away from the axes are read from regions of bars resampled
// upright; the floors are the rates measured less a margin.
TEST(PDF417ReaderPeer, Rotations) {
  std::vector<const PeerSymbol*> zint, bwip;
  const auto& all = allSymbols();
  // zint's every 21st symbol; bwip-js's picked for levels 1 to 6, fixed columns or rows, compact.
  for (std::size_t i = 0; i < 140; i += 21) zint.push_back(&all[i]);
  for (std::size_t i : {1, 3, 6, 10, 15}) bwip.push_back(&all[140 + i]);
  ASSERT_EQ(all[140].name.rfind("bwip", 0), 0u);
  std::printf("angle  zint  bwip-js\n");
  int total = 0, read = 0;
  for (int angle = 0; angle < 360; angle += 15) {
    std::array<int, 2> counts{};
    int harder = 0;  // along the axes: read trying harder, where axis regions are searched too
    for (int peer = 0; peer < 2; peer++)
      for (const PeerSymbol* s : peer == 0 ? zint : bwip) {
        const auto image = pad(rotateImage(drawModules(s->modules, 2, 6, 8), angle), 8);
        counts[static_cast<std::size_t>(peer)] += readsAs(image, *s, "rotated " + std::to_string(angle));
        if (angle % 90 != 0) continue;
        const auto results = readPdf417In(image, false, true);
        if (results.empty()) continue;
        EXPECT_EQ(results[0]->Text(), s->expected) << s->name << " rotated " << angle << ", trying harder";
        harder += results[0]->Text() == s->expected;
      }
    std::printf("%5d  %2d/%zu  %2d/%zu", angle, counts[0], zint.size(), counts[1], bwip.size());
    if (angle % 90 == 0) {
      std::printf("   trying harder %d/%zu", harder, zint.size() + bwip.size());
      EXPECT_GE(harder, counts[0] + counts[1]) << "rotated " << angle;
    }
    std::printf("\n");
    const double rate =
        static_cast<double>(counts[0] + counts[1]) / static_cast<double>(zint.size() + bwip.size());
    // Along the axes the row search's own rate (which the search of turned regions does not
    // touch by default); between them, the turned regions'.
    if (angle % 90 == 0) {
      EXPECT_GE(rate, 0.3) << "rotated " << angle;
    } else {
      EXPECT_GE(rate, 0.65) << "rotated " << angle;
      EXPECT_GE(counts[1], 3) << "bwip-js rotated " << angle;
    }
    total += static_cast<int>(zint.size() + bwip.size());
    read += counts[0] + counts[1];
  }
  std::printf("all angles: %d/%d\n", read, total);
  EXPECT_GE(static_cast<double>(read) / total, 0.9);
}

// Compact symbols end each row with a single bar instead of the stop pattern, and bars of their
// data may pass for a stop pattern over a row or two: the symbol's right side is then not where
// it was found. Compact symbols of our writer, zint and bwip-js (several shapes, levels and
// contents, the text the writer fuzzer found among them) at 2 to 4 pixels per module, upright,
// turned by a quarter either way and upside down, read with their own text by default and trying
// harder.
TEST(PDF417ReaderPeer, CompactSymbolsAtEveryQuarterTurn) {
  struct Case {
    std::string text;
    int level;
    int columns;
  };
  const std::vector<Case> cases = {
      {"-\x01S2O-\x01"
       "237l\x01\r\r",
       0, 0},
      {"KODRIN compact 0123456789", 2, 0},
      {"compact pdf417, one data column", 1, 1},
      {"31415926535897932384626433832795028841971693993751", 3, 2},
      {"Lower case text with Some Capitals; and punctuation!", 5, 4},
      {"Grüße ÀÉÎõü", 4, 3},
  };
  std::vector<PeerSymbol> symbols;
  std::vector<BwipJob> jobs;
  for (const auto& c : cases) {
    const std::string shape = " level " + std::to_string(c.level) + " columns " + std::to_string(c.columns);
    // The encoder's rows as they are: the writer turns a symbol taller than wide.
    PDF417::Internal::PDF417 encoder(true);
    if (c.columns > 0) encoder.setDimensions(c.columns, c.columns, 90, 3);
    encoder.generateBarcodeLogic(c.text, c.level);
    const auto rows = encoder.BarcodeMatrix()->getMatrix();  // the last symbol row first
    BitMatrix ours(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); y++)
      for (std::size_t x = 0; x < rows[y].size(); x++)
        if (rows[rows.size() - 1 - y][x]) ours.set(static_cast<int>(x), static_cast<int>(y));
    symbols.push_back({"ours" + shape, c.text, std::move(ours)});
    std::vector<std::string> args = {"--secure=" + std::to_string(c.level)};
    if (c.columns > 0) args.push_back("--cols=" + std::to_string(c.columns));
    symbols.push_back({"zint" + shape, c.text, zintPdf417(c.text, args, true)});
    BwipJob job;
    job.encoder = "pdf417compact";
    job.text = c.text;
    job.options.emplace_back("eclevel", std::to_string(c.level));
    if (c.columns > 0) job.options.emplace_back("columns", std::to_string(c.columns));
    // bwip-js takes the text as UTF-8 unless told to take each character as one byte.
    if (std::any_of(c.text.begin(), c.text.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }))
      job.options.emplace_back("binarytext", "");
    jobs.push_back(std::move(job));
  }
  const auto bwip = bwipRenderAll(jobs);
  for (std::size_t i = 0; i < cases.size(); i++) {
    ASSERT_TRUE(bwip[i].has_value()) << "bwip-js refused case " << i;
    symbols.push_back(
        {"bwip-js level " + std::to_string(cases[i].level) + " columns " + std::to_string(cases[i].columns),
         cases[i].text, modulesOfImage(*bwip[i])});
  }
  int total = 0, read = 0;
  for (const auto& s : symbols)
    for (int moduleWidth = 2; moduleWidth <= 4; moduleWidth++)
      for (int quarterTurns = 0; quarterTurns < 4; quarterTurns++) {
        const auto image = turn(drawModules(s.modules, moduleWidth, 4 * moduleWidth, 30), quarterTurns);
        const std::string how = std::to_string(moduleWidth) + " px/module, turned " +
                                std::to_string(90 * quarterTurns) + " degrees";
        for (bool tryHarder : {false, true}) {
          const auto results = readPdf417In(image, false, tryHarder);
          total++;
          if (results.empty()) {
            ADD_FAILURE() << s.name << " " << how << (tryHarder ? ", trying harder" : "") << ": not read";
            continue;
          }
          EXPECT_EQ(results[0]->Text(), s.expected) << s.name << " " << how;
          read += results[0]->Text() == s.expected;
        }
      }
  std::printf("compact symbols at quarter turns: %d/%d\n", read, total);
}

// The image the writer fuzzer wrote: a compact symbol of 4 x 16 pixel modules, turned because the
// requested size was taller than wide.
TEST(PDF417ReaderPeer, CompactSymbolTheWriterTurned) {
  std::ifstream in(
      std::string(KODRIN_SOURCE_DIR) + "/fuzz/corpus/fuzz_pdf417_writer/regression-compact-quarter-turn",
      std::ios::binary);
  const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  ASSERT_GT(data.size(), 6u);
  // The fuzzer's options: byte 0 flags compact and a size, byte 1 the level, bytes 3 and 4 the size
  // in units of 8 pixels, the text from byte 6 on.
  const std::string text(data.begin() + 6, data.end());
  EncodeHints hints;
  hints.set(EncodeHintType::PDF417_COMPACT, true);
  hints.set(EncodeHintType::ERROR_CORRECTION, data[1] % 10);
  const BitMatrix written =
      PDF417::PDF417Writer().encode(text, BarcodeFormat::PDF_417, data[3] * 8, data[4] * 8, &hints);
  ASSERT_GT(written.Height(), written.Width());
  EXPECT_EQ(readPdf417(renderMatrix(written, 1, 0)), text);
}

TEST(PDF417ReaderPeer, DegradedImages) {
  const std::vector<Degradation> degradations = {
      {"perspective",
       [](const BitMatrix& m, std::uint32_t) { return tilt(drawModules(m, 3, 9, 12), 0.15, 10); }, 0.95},
      {"perspective 0.25",
       [](const BitMatrix& m, std::uint32_t) { return tilt(drawModules(m, 3, 9, 12), 0.25, 10); }, 0.95},
      {"keystone, far side 70 %",
       [](const BitMatrix& m, std::uint32_t) {
         const auto symbol = drawModules(m, 3, 9, 12);
         const double w = symbol.width, h = symbol.height;
         return warpImage(symbol,
                          {Point2{10, 10}, Point2{10 + w, 10 + 0.15 * h}, Point2{10 + w, 10 + 0.85 * h},
                           Point2{10, 10 + h}},
                          symbol.width + 20, symbol.height + 20);
       },
       1.0},
      {"keystone, near side 70 %",
       [](const BitMatrix& m, std::uint32_t) {
         const auto symbol = drawModules(m, 3, 9, 12);
         const double w = symbol.width, h = symbol.height;
         return warpImage(symbol,
                          {Point2{10, 10 + 0.15 * h}, Point2{10 + w, 10}, Point2{10 + w, 10 + h},
                           Point2{10, 10 + 0.85 * h}},
                          symbol.width + 20, symbol.height + 20);
       },
       1.0},
      // A stronger view from below, upside down and at another scale: compact symbols' outline is
      // traced from the start pattern wherever it lies.
      {"keystone, far side 60 %, upside down",
       [](const BitMatrix& m, std::uint32_t) {
         const auto symbol = drawModules(m, 4, 10, 16);
         const double w = symbol.width, h = symbol.height;
         return rotateImage(warpImage(symbol,
                                      {Point2{10, 10}, Point2{10 + w, 10 + 0.2 * h},
                                       Point2{10 + w, 10 + 0.8 * h}, Point2{10, 10 + h}},
                                      symbol.width + 20, symbol.height + 20),
                            180);
       },
       0.95},
      {"gaussian blur 0.8",
       [](const BitMatrix& m, std::uint32_t) { return gaussianBlur(drawModules(m, 3, 9, 12), 0.8); }, 0.95},
      {"noise 60",
       [](const BitMatrix& m, std::uint32_t seed) { return addNoise(drawModules(m, 3, 9, 12), 60, seed); },
       0.95},
      {"jpeg 30",
       [](const BitMatrix& m, std::uint32_t) { return jpegRoundTrip(drawModules(m, 3, 9, 12), 30); }, 0.95},
      {"low contrast 100..150",
       [](const BitMatrix& m, std::uint32_t) { return compressContrast(drawModules(m, 3, 9, 12), 100, 150); },
       0.95},
      {"left side cut off",
       [](const BitMatrix& m, std::uint32_t) { return cropSide(drawModules(m, 3, 9, 12), 12 + 3 * 20, 0); },
       0.7},
      {"right side cut off",
       [](const BitMatrix& m, std::uint32_t) { return cropSide(drawModules(m, 3, 9, 12), 0, 12 + 3 * 25); },
       0.7},
      {"busy scene",
       [](const BitMatrix& m, std::uint32_t seed) {
         const auto symbol = drawModules(m, 3, 9, 12);
         return pasteIntoBusy(symbol, symbol.width + 200, symbol.height + 160, 100, 80, seed);
       },
       0.95},
  };
  runDegradations(degradations, sample());
}

// A symbol with its left side cut off reads from its right row indicators, one with its right side
// cut off from its left ones: every full (not compact) symbol of the sample, from either side. A
// compact symbol has no right row indicator, so without its left side nothing tells its rows,
// columns and level; cut on the right, it loses data columns beyond what its level can restore
// (the misses the degradations above print).
TEST(PDF417ReaderPeer, EitherSideCutOffFromFullSymbols) {
  int full = 0;
  for (const PeerSymbol* s : sample()) {
    if (s->name.find("COMP") != std::string::npos || s->name.find("compact") != std::string::npos) continue;
    full++;
    for (bool left : {true, false}) {
      // The guard pattern and a few modules of the row indicator next to it, as above.
      const int cut = 12 + 3 * (left ? 20 : 25);
      const auto image = cropSide(drawModules(s->modules, 3, 9, 12), left ? cut : 0, left ? 0 : cut);
      EXPECT_TRUE(readsAs(image, *s, left ? "left cut off" : "right cut off"))
          << s->name << (left ? ", left" : ", right") << " side cut off: not read";
    }
  }
  EXPECT_GE(full, 20);
}

TEST(PDF417ReaderPeer, MacroPdf417Metadata) {
  struct Case {
    std::string structapp;
    int segmentIndex;
    bool last;
  };
  for (const Case& c : {Case{"1,3,123456", 0, false}, Case{"3,3,123456", 2, true}, Case{"2,4", 1, false}}) {
    const auto results =
        readPdf417All(drawModules(zintPdf417("Macro part", {"--structapp=" + c.structapp}), 2, 6, 20));
    ASSERT_EQ(results.size(), 1u) << c.structapp;
    EXPECT_EQ(results[0]->Text(), "Macro part");
    const auto metadata = pdf417Metadata(*results[0]);
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->SegmentIndex(), c.segmentIndex) << c.structapp;
    EXPECT_EQ(metadata->IsLastSegment(), c.last) << c.structapp;
    EXPECT_TRUE(metadata->FileId().has_value());
    std::printf("structapp %s: file id \"%s\", optional %zu codewords\n", c.structapp.c_str(),
                metadata->FileId()->c_str(),
                metadata->OptionalData() ? metadata->OptionalData()->size() : 0u);
  }
}

// Two symbols side by side and two stacked, in one image: decodeMultiple reports both.
TEST(PDF417ReaderPeer, TwoSymbolsInOneImage) {
  const auto a = drawModules(zintPdf417("First symbol 1"), 2, 6, 16);
  const auto b = drawModules(zintPdf417("Second symbol 22", {"--cols=3"}), 2, 6, 16);
  auto compose = [&](bool sideBySide) {
    GreyImage out;
    out.width = sideBySide ? a.width + b.width : std::max(a.width, b.width);
    out.height = sideBySide ? std::max(a.height, b.height) : a.height + b.height;
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 255);
    auto put = [&](const GreyImage& img, int ox, int oy) {
      for (int y = 0; y < img.height; y++)
        for (int x = 0; x < img.width; x++)
          out.pixels[static_cast<std::size_t>(y + oy) * static_cast<std::size_t>(out.width) +
                     static_cast<std::size_t>(x + ox)] =
              img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                         static_cast<std::size_t>(x)];
    };
    put(a, 0, 0);
    put(b, sideBySide ? a.width : 0, sideBySide ? 0 : a.height);
    return out;
  };
  for (bool sideBySide : {true, false}) {
    const auto results = readPdf417All(compose(sideBySide));
    std::vector<std::string> texts;
    for (const auto& r : results) texts.push_back(*r->Text());
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"First symbol 1", "Second symbol 22"}))
        << (sideBySide ? "side by side" : "stacked");
  }
}

TEST(PDF417ReaderPeer, NothingReadWithoutPdf417) {
  std::vector<std::pair<std::string, GreyImage>> images;
  QrCode::QRCodeWriter qr;
  images.emplace_back(
      "QR Code",
      renderMatrix(qr.encode("https://example.com/pdf417?no", BarcodeFormat::QR_CODE, 200, 200), 2, 4));
  OneD::Code128Writer code128;
  images.emplace_back(
      "Code 128", renderMatrix(code128.encode("CODE128 NOT PDF", BarcodeFormat::CODE_128, 0, 0), 2, 10, 60));
  for (const char* type : {"DATAMATRIX", "AZTEC", "CODE16K", "CODABLOCKF", "MICROPDF417"}) {
    const auto rows = zintDump(type, "Not a PDF417 symbol 12345");
    BitMatrix m(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); y++)
      for (std::size_t x = 0; x < rows[y].size(); x++)
        if (rows[y][x] == '1') m.set(static_cast<int>(x), static_cast<int>(y));
    images.emplace_back(
        type,
        drawModules(m, 3, std::string(type) == "DATAMATRIX" || std::string(type) == "AZTEC" ? 3 : 9, 20));
  }
  for (std::uint32_t seed = 1; seed <= 6; seed++) {
    GreyImage bars{640, 480, barcodeLikeImage(640, 480, seed, 10, 1 + static_cast<int>(seed % 4))};
    images.emplace_back("bar texture " + std::to_string(seed), bars);
    GreyImage blank{20, 20, std::vector<std::uint8_t>(400, 255)};
    images.emplace_back("busy scene " + std::to_string(seed), pasteIntoBusy(blank, 640, 480, 300, 200, seed));
    GreyImage noise{320, 240, {}};
    std::mt19937 rng(seed);
    for (int i = 0; i < noise.width * noise.height; i++)
      noise.pixels.push_back(static_cast<std::uint8_t>(rng() % 256));
    images.emplace_back("noise " + std::to_string(seed), noise);
  }
  for (const auto& [name, image] : images) {
    const auto results = readPdf417All(image);
    EXPECT_TRUE(results.empty()) << name << " read as " << (results.empty() ? "" : *results[0]->Text());
  }
}

// Every image of the shared false-read set, and the other symbologies and bar textures turned
// away from the axes (where the search of turned regions looks), in every mode of the reader:
// nothing is read but the PDF417 symbols of the set, and those with their own text.
TEST(PDF417ReaderPeer, NothingReadFromOtherSymbologiesInAnyMode) {
  std::vector<std::pair<std::string, GreyImage>> images;
  std::map<std::string, std::string> pdf417Texts = {{"PDF417", "KODRIN 0123456789 false read set"},
                                                    {"bwip PDF417", "KODRIN 0123456789 false read set"},
                                                    {"bwip compact PDF417", "KODRIN 0123456789"}};
  std::vector<std::pair<const FalseReadImage*, std::string>> pdf417s;
  for (const auto& image : falseReadSet()) {
    const auto it = pdf417Texts.find(image.symbology);
    if (it != pdf417Texts.end())
      pdf417s.emplace_back(&image, it->second);
    else
      images.emplace_back(image.name, image.image);
  }
  ASSERT_FALSE(pdf417s.empty());
  OneD::Code128Writer code128;
  const auto linear =
      renderMatrix(code128.encode("CODE128 NOT PDF", BarcodeFormat::CODE_128, 0, 0), 2, 10, 60);
  QrCode::QRCodeWriter qr;
  const auto qrImage =
      renderMatrix(qr.encode("https://example.com/pdf417?no", BarcodeFormat::QR_CODE, 200, 200), 2, 4);
  const GreyImage bars{400, 300, barcodeLikeImage(400, 300, 3, 10, 2)};
  // Stacked symbologies slanted as a photograph in perspective shows them: guard-like bars that
  // lean are resampled upright from their outline, which must not make them PDF417.
  for (const char* type : {"CODE16K", "CODABLOCKF", "MICROPDF417"}) {
    const auto rows = zintDump(type, "Not a PDF417 symbol 12345 slanted");
    BitMatrix m(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); y++)
      for (std::size_t x = 0; x < rows[y].size(); x++)
        if (rows[y][x] == '1') m.set(static_cast<int>(x), static_cast<int>(y));
    images.emplace_back(std::string(type) + " slanted", tilt(drawModules(m, 3, 9, 12), 0.25, 10));
  }
  images.emplace_back("Code 128 slanted", tilt(linear, 0.25, 10));
  images.emplace_back("bar texture slanted", tilt(bars, 0.25, 10));
  for (int angle : {20, 35, 60, 75}) {
    images.emplace_back("Code 128 " + std::to_string(angle), pad(rotateImage(linear, angle), 8));
    images.emplace_back("QR Code " + std::to_string(angle), pad(rotateImage(qrImage, angle), 8));
    images.emplace_back("bar texture " + std::to_string(angle), rotateImage(bars, angle));
  }
  for (bool multiple : {false, true})
    for (bool tryHarder : {false, true}) {
      const std::string mode =
          std::string(multiple ? "all symbols" : "first symbol") + (tryHarder ? ", trying harder" : "");
      for (const auto& [name, image] : images) {
        const auto results = readPdf417In(image, multiple, tryHarder);
        EXPECT_TRUE(results.empty()) << name << " (" << mode << ") read as " << *results[0]->Text();
      }
      for (const auto& [image, text] : pdf417s)
        for (const auto& r : readPdf417In(image->image, multiple, tryHarder))
          EXPECT_EQ(r->Text(), text) << image->name << " (" << mode << ")";
    }
}

}  // namespace
}  // namespace Kodrin::Testing

namespace Kodrin::Testing {
namespace {

// A picture the image fuzzer built in which guard patterns drift so that each band of the search
// found symbols whose tops lay above the band, and went back there for ever. It must now end, and
// with nothing read. (The fuzz input's first bytes give the size and module shape; the rest are
// module bits.)
TEST(PDF417ReaderPeer, BandSearchEnds) {
  const GreyImage raw = [] {
    std::ifstream in(std::string(KODRIN_SOURCE_DIR) + "/fuzz/corpus/fuzz_pdf417_reader/regression-band-loop",
                     std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    GreyImage image;
    if (data.size() < 6) return image;
    image.width = 1 + data[0] * 2;
    image.height = 1 + data[1];
    const int moduleWidth = 1 + data[3] % 4, rowHeight = 1 + data[4] % 12;
    const std::span<const std::uint8_t> body(data.data() + 5, data.size() - 5);
    const int modulesPerRow = (image.width + moduleWidth - 1) / moduleWidth;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const std::size_t bit = static_cast<std::size_t>((y / rowHeight) * modulesPerRow + x / moduleWidth);
        image.pixels.push_back(((body[(bit / 8) % body.size()] >> (bit % 8)) & 1) ? 0 : 255);
      }
    return image;
  }();
  ASSERT_GT(raw.width, 1);
  EXPECT_TRUE(readPdf417All(raw).empty());
}

}  // namespace
}  // namespace Kodrin::Testing
