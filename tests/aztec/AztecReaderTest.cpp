// The Aztec reader on images: zint's symbols of every size, pure and degraded (scale, rotation
// every 15 degrees, mirror, perspective, blur, noise, JPEG, low contrast, inversion, busy pages),
// with the share read per kind of image; and images without an Aztec symbol, which must give
// nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "aztec/AztecTestSupport.h"
#include "kodrin/aztec/AztecReader.h"
#include "kodrin/aztec/AztecResultMetadata.h"
#include "kodrin/qrcode/QRCodeWriter.h"
#include "support/ImageDegradation.h"
#include "support/ImageOps.h"
#include "support/SyntheticImage.h"

namespace Kodrin::Testing {
namespace {

struct Symbol {
  int vers = 0;  // zint's --vers: 1-4 compact, 5-36 full range 1-32
  std::string text;
  BitMatrix grid;
};

// zint's symbols of all 36 sizes, made once for the suite.
const std::vector<Symbol>& zintSymbols() {
  static const std::vector<Symbol> symbols = [] {
    std::vector<Symbol> v;
    for (int vers = 1; vers <= 36; vers++) {
      const bool compact = vers <= 4;
      const int layers = compact ? vers : vers - 4;
      std::string text = fillText(compact, layers);
      BitMatrix grid = zintAztec(text, {"--vers=" + std::to_string(vers)});
      v.push_back({vers, std::move(text), std::move(grid)});
    }
    return v;
  }();
  return symbols;
}

GreyImage mirror(const GreyImage& image) {
  GreyImage out = image;
  for (int y = 0; y < image.height; y++)
    for (int x = 0; x < image.width; x++)
      out.pixels[static_cast<std::size_t>(y * image.width + x)] =
          image.pixels[static_cast<std::size_t>(y * image.width + image.width - 1 - x)];
  return out;
}

struct Tally {
  int read = 0;
  int total = 0;
  std::vector<std::string> misses;
};

// Reads `image`, expecting `text`; a wrong text is a failure at once, a miss is counted.
void check(Tally& tally, const GreyImage& image, const std::string& text, const std::string& what,
           const AztecReadOptions& options = {}) {
  tally.total++;
  const auto read = readAztec(image, options);
  if (!read) {
    tally.misses.push_back(what);
    return;
  }
  EXPECT_EQ(*read, text) << what;
  tally.read++;
}

void report(const char* kind, const Tally& tally, double required) {
  std::printf("  %-34s %3d / %3d read\n", kind, tally.read, tally.total);
  std::string misses;
  for (const auto& m : tally.misses) misses += " " + m;
  EXPECT_GE(tally.read, static_cast<int>(required * tally.total)) << kind << " missed:" << misses;
}

TEST(AztecReaderTest, EverySizeAtEveryScale) {
  Tally tally;
  for (const auto& s : zintSymbols())
    for (int scale = 1; scale <= 6; scale++)
      check(tally, renderMatrix(s.grid, scale, 4), s.text,
            "vers " + std::to_string(s.vers) + " x" + std::to_string(scale));
  report("pure, 1-6 px/module", tally, 1.0);
}

// A symbol away from the image's centre, on a page much larger than itself: the search from the
// centre misses it, and the bull's-eyes found anywhere must include its own, whose outermost dark
// ring runs on into the mode message and data along a line through the centre. Compact and full
// range symbols at 2 to 4 pixels a module, at places spread over a 1550 x 1000 page.
TEST(AztecReaderTest, SymbolsAnywhereOnALargePage) {
  Tally tally;
  constexpr int W = 1550, H = 1000;
  // Short texts (zint sizes them) and filled symbols of chosen sizes.
  std::vector<Symbol> symbols;
  for (int n = 0; n < 30; n++) {
    const std::string text = "az " + std::to_string(n);
    symbols.push_back({0, text, zintAztec(text, {})});
  }
  for (const int vers : {4, 5, 8, 12, 20})
    symbols.push_back(zintSymbols()[static_cast<std::size_t>(vers - 1)]);
  for (std::size_t i = 0; i < symbols.size(); i++) {
    const Symbol& s = symbols[i];
    const int vers = s.vers;
    for (int scale = 2; scale <= 4; scale++) {
      const GreyImage symbol = renderMatrix(s.grid, scale, 3);
      const std::pair<double, double> places[] = {{0.05, 0.1}, {0.3, 0.6}, {0.75, 0.2}, {0.9, 0.85}};
      for (const auto& [fx, fy] : {places[(i + static_cast<std::size_t>(scale)) % 4]}) {
        const int x = static_cast<int>(fx * (W - symbol.width)),
                  y = static_cast<int>(fy * (H - symbol.height));
        GreyImage page{W, H, std::vector<std::uint8_t>(static_cast<std::size_t>(W) * H, 255)};
        for (int r = 0; r < symbol.height; ++r)
          std::copy_n(symbol.pixels.begin() + static_cast<std::ptrdiff_t>(r) * symbol.width, symbol.width,
                      page.pixels.begin() + static_cast<std::ptrdiff_t>(y + r) * W + x);
        check(tally, page, s.text,
              (vers > 0 ? "vers " + std::to_string(vers) : "\"" + s.text + "\"") + " x" +
                  std::to_string(scale) + " at " + std::to_string(x) + "," + std::to_string(y));
      }
    }
  }
  report("anywhere on a large page", tally, 1.0);
}

TEST(AztecReaderTest, ResultCarriesCornersAndMetadata) {
  const auto& s = zintSymbols()[5];  // full range, 2 layers: 23 modules
  const auto result = readAztecResult(renderMatrix(s.grid, 4, 4));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->BarcodeFormat(), BarcodeFormat::AZTEC);
  EXPECT_FALSE(result->RawBytes());
  ASSERT_TRUE(result->ResultPoints());
  ASSERT_EQ(result->ResultPoints()->size(), 4u);
  // The corners of the symbol: 4 modules of quiet zone, 23 modules of 4 pixels.
  for (const auto& p : *result->ResultPoints()) {
    EXPECT_TRUE(std::abs(p.X() - 16) < 3 || std::abs(p.X() - 108) < 3) << p.X();
    EXPECT_TRUE(std::abs(p.Y() - 16) < 3 || std::abs(p.Y() - 108) < 3) << p.Y();
  }
  const auto* metadata =
      result->metadata<Aztec::Internal::AztecResultMetadata>(ResultMetadataType::AZTEC_EXTRA_METADATA);
  ASSERT_NE(metadata, nullptr);
  EXPECT_FALSE(metadata->Compact());
  EXPECT_EQ(metadata->Layers(), 2);

  // Mirrored: the same text and metadata.
  const auto mirrored = readAztecResult(mirror(renderMatrix(s.grid, 4, 4)));
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->Text(), result->Text());
  const auto* mirroredMetadata =
      mirrored->metadata<Aztec::Internal::AztecResultMetadata>(ResultMetadataType::AZTEC_EXTRA_METADATA);
  ASSERT_NE(mirroredMetadata, nullptr);
  EXPECT_EQ(*mirroredMetadata, *metadata);
}

TEST(AztecReaderTest, MirroredAndInverted) {
  Tally mirrored;
  Tally inverted;
  for (const auto& s : zintSymbols()) {
    const GreyImage image = renderMatrix(s.grid, 3, 4);
    check(mirrored, mirror(image), s.text, "vers " + std::to_string(s.vers));
    check(inverted, invert(image), s.text, "vers " + std::to_string(s.vers),
          {.tryHarder = false, .tryInverted = true});
  }
  report("mirrored", mirrored, 1.0);
  report("inverted, try-inverted", inverted, 1.0);
  // Without try-inverted an inverted symbol is not read.
  EXPECT_FALSE(readAztec(invert(renderMatrix(zintSymbols()[3].grid, 3, 4))));
}

TEST(AztecReaderTest, RotationEvery15Degrees) {
  Tally tally;
  for (int vers : {1, 4, 6, 12, 24, 31}) {
    const auto& s = zintSymbols()[static_cast<std::size_t>(vers - 1)];
    const GreyImage image = renderMatrix(s.grid, 4, 4);
    for (int degrees = 0; degrees < 360; degrees += 15)
      check(tally, rotateImage(image, degrees), s.text,
            "vers " + std::to_string(vers) + " " + std::to_string(degrees) + "deg");
  }
  report("rotated every 15 degrees", tally, 0.85);
}

TEST(AztecReaderTest, Degraded) {
  struct Kind {
    const char* name;
    std::function<GreyImage(const GreyImage&, std::uint32_t)> make;
    double required;
    AztecReadOptions options;
  };
  const Kind kinds[] = {
      {"perspective (keystone 0.2)",
       [](const GreyImage& g, std::uint32_t) { return tilt(g, 0.2, 16); },
       0.9,
       {}},
      {"gaussian blur sigma 1.2",
       [](const GreyImage& g, std::uint32_t) { return gaussianBlur(g, 1.2); },
       0.85,
       {}},
      {"noise +-60", [](const GreyImage& g, std::uint32_t seed) { return addNoise(g, 60, seed); }, 1.0, {}},
      {"JPEG quality 30", [](const GreyImage& g, std::uint32_t) { return jpegRoundTrip(g, 30); }, 1.0, {}},
      {"low contrast 100-150",
       [](const GreyImage& g, std::uint32_t) { return compressContrast(g, 100, 150); },
       0.85,
       {}},
      {"busy page 1280x960",
       [](const GreyImage& g, std::uint32_t seed) {
         std::mt19937 r(seed);
         const int x = 20 + static_cast<int>(r() % static_cast<std::uint32_t>(std::max(1, 1240 - g.width)));
         const int y = 20 + static_cast<int>(r() % static_cast<std::uint32_t>(std::max(1, 920 - g.height)));
         return pasteIntoBusy(g, 1280, 960, x, y, seed, 12);
       },
       0.75,
       {}},
  };
  for (const auto& kind : kinds) {
    Tally tally;
    for (const auto& s : zintSymbols()) {
      if (s.vers > 24 && s.vers % 4 != 0) continue;  // the largest sizes are slow to draw; a sample of them
      check(tally, kind.make(renderMatrix(s.grid, 4, 4), static_cast<std::uint32_t>(s.vers)), s.text,
            "vers " + std::to_string(s.vers), kind.options);
    }
    report(kind.name, tally, kind.required);
  }
}

TEST(AztecReaderTest, NothingReadWhereThereIsNoAztecSymbol) {
  std::vector<std::pair<std::string, GreyImage>> images;
  // QR Code symbols: finder patterns are rings too, three of them.
  QrCode::QRCodeWriter qr;
  for (const char* text : {"https://example.com/aztec", "QR, not Aztec: 0123456789"})
    images.push_back(
        {std::string("QR ") + text, renderMatrix(qr.encode(text, BarcodeFormat::QR_CODE, 0, 0), 4, 0)});
  // MaxiCode's bull's-eye is round rings of about equal width.
  for (const char* text : {"MAXICODE 123", "Bull's-eye, not Aztec"}) {
    const auto rows = zintDump("MAXICODE", text);
    GreyImage maxi;
    maxi.width = 300;
    maxi.height = 300;
    maxi.pixels.assign(300 * 300, 255);
    // zint's dump of MaxiCode is its hexagon grid; drawn as squares with the target at the centre.
    for (std::size_t y = 0; y < rows.size(); y++)
      for (std::size_t x = 0; x < rows[y].size() && x < 30; x++)
        if (rows[y][x] == '1')
          for (int dy = 0; dy < 8; dy++)
            for (int dx = 0; dx < 8; dx++)
              maxi.pixels[static_cast<std::size_t>((20 + static_cast<int>(y) * 8 + dy) * 300 + 20 +
                                                   static_cast<int>(x) * 8 + dx + (y % 2) * 4)] = 0;
    // The round target.
    for (int y = 0; y < 300; y++)
      for (int x = 0; x < 300; x++) {
        const double r = std::hypot(x - 150, y - 150);
        if (r < 60)
          maxi.pixels[static_cast<std::size_t>(y * 300 + x)] = (static_cast<int>(r / 10) % 2 == 0) ? 0 : 255;
      }
    images.push_back({std::string("MaxiCode-like ") + text, maxi});
  }
  // Concentric squares with too few rings, and a chessboard.
  for (int rings : {2, 3, 5}) {
    GreyImage g;
    g.width = g.height = 200;
    g.pixels.assign(200 * 200, 255);
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 200; x++) {
        const int d = std::max(std::abs(x - 100), std::abs(y - 100)) / 8;
        if (d < 2 * rings && d % 2 == 0) g.pixels[static_cast<std::size_t>(y * 200 + x)] = 0;
      }
    images.push_back({"squares " + std::to_string(rings), g});
  }
  GreyImage board;
  board.width = board.height = 240;
  board.pixels.resize(240 * 240);
  for (int y = 0; y < 240; y++)
    for (int x = 0; x < 240; x++)
      board.pixels[static_cast<std::size_t>(y * 240 + x)] = ((x / 8 + y / 8) % 2) ? 0 : 255;
  images.push_back({"chessboard", board});
  // Textures: bars under a gradient, noise, a busy page.
  for (std::uint32_t seed = 1; seed <= 4; seed++) {
    GreyImage bars;
    bars.width = 640;
    bars.height = 480;
    bars.pixels = barcodeLikeImage(640, 480, seed, 20, 2 + static_cast<int>(seed));
    images.push_back({"bars " + std::to_string(seed), bars});
    GreyImage blank;
    blank.width = blank.height = 64;
    blank.pixels.assign(64 * 64, 255);
    images.push_back({"busy page " + std::to_string(seed), pasteIntoBusy(blank, 1024, 768, 400, 300, seed)});
    GreyImage noise;
    noise.width = noise.height = 400;
    noise.pixels.resize(400 * 400);
    std::mt19937 r(seed);
    for (auto& p : noise.pixels) p = (r() % 2) ? 0 : 255;
    images.push_back({"noise " + std::to_string(seed), noise});
  }
  for (const auto& [name, image] : images) {
    EXPECT_FALSE(readAztec(image, {.tryHarder = true, .tryInverted = true})) << name;
  }
}

}  // namespace
}  // namespace Kodrin::Testing

namespace Kodrin::Testing {
namespace {

// `image` on a white border of `border` pixels.
GreyImage padded(const GreyImage& image, int border) {
  GreyImage out;
  out.width = image.width + 2 * border;
  out.height = image.height + 2 * border;
  out.pixels.assign(static_cast<std::size_t>(out.width * out.height), 255);
  for (int y = 0; y < image.height; y++)
    for (int x = 0; x < image.width; x++)
      out.pixels[static_cast<std::size_t>((y + border) * out.width + x + border)] =
          image.pixels[static_cast<std::size_t>(y * image.width + x)];
  return out;
}

TEST(AztecReaderTest, BwipJsSymbolsOfEverySize) {
  struct Job {
    bool compact;
    int layers;
    std::string text;
  };
  std::vector<Job> jobs;
  std::vector<BwipJob> bwipJobs;
  for (int vers = 1; vers <= 36; vers++) {
    const bool compact = vers <= 4;
    const int layers = compact ? vers : vers - 4;
    std::string text = fillText(compact, layers);
    text.resize(text.size() * 2 / 3);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    jobs.push_back({compact, layers, text});
    bwipJobs.push_back({"azteccode",
                        text,
                        {{"format", compact ? "compact" : "full"}, {"layers", std::to_string(layers)}},
                        4});
  }
  // A GS1 element string (FNC1 in front and as a separator).
  jobs.push_back({false, 0,
                  "0109501101530008\x1d"
                  "10ABC"});
  bwipJobs.push_back({"azteccode", "^FNC10109501101530008^FNC110ABC", {{"parsefnc", ""}}, 4});

  const auto images = bwipRenderAll(bwipJobs);
  Tally pure;
  Tally rotated;
  Tally busy;
  for (std::size_t i = 0; i < jobs.size(); i++) {
    const std::string what =
        bwipJobs[i].text.substr(0, 20) + (jobs[i].layers ? " layers " + std::to_string(jobs[i].layers) : "");
    ASSERT_TRUE(images[i]) << "bwip-js refused " << what;
    const GreyImage image = padded(*images[i], 12);
    check(pure, image, jobs[i].text, what);
    check(rotated, rotateImage(image, 30), jobs[i].text, what);
    check(busy,
          pasteIntoBusy(image, 1024, 768, 100 + static_cast<int>(i * 13) % 400,
                        60 + static_cast<int>(i * 7) % 200, static_cast<std::uint32_t>(i), 12),
          jobs[i].text, what);
  }
  report("bwip-js, pure, 4 px/module", pure, 1.0);
  report("bwip-js, rotated 30 degrees", rotated, 0.7);
  report("bwip-js, on a busy page", busy, 0.75);
}

}  // namespace
}  // namespace Kodrin::Testing
