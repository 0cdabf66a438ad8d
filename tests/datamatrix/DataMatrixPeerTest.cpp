// Data Matrix against independent peers. Symbols from dmtxwrite (every size, every encodation),
// zint and bwip-js (every size) are read with the exact text, pure and in general images, then a
// sample of them under degradations side by side with dmtxread; dmtxread reads ours at every size
// and default encodation; and images without a Data Matrix give nothing.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>

#include "datamatrix/DmPeerSymbols.h"
#include "kodrin/qrcode/QRCodeWriter.h"
#include "support/ImageDegradation.h"
#include "support/ImageOps.h"

namespace Kodrin::Testing {
namespace {

const std::vector<DmPeerSymbol>& peerSymbols() {
  static const std::vector<DmPeerSymbol> symbols = [] {
    std::vector<DmPeerSymbol> all = makeDmtxwriteSymbols();
    for (auto* make : {&makeZintSymbols, &makeBwipSymbols})
      for (auto& s : make()) all.push_back(std::move(s));
    return all;
  }();
  return symbols;
}

GreyImage render(const DmPeerSymbol& s, int scale, int quietZone = 3) {
  return renderMatrix(s.modules, scale, quietZone);
}

TEST(DataMatrixPeerTest, EveryPeerSizeAndEncodationReadsExactlyPureAndGeneral) {
  const auto& symbols = peerSymbols();
  // dmtxwrite: 30 sizes x 6 encodations; zint and bwip-js: 30 sizes each, plus zint's GS1 and Latin-1.
  EXPECT_EQ(symbols.size(), 30u * 6u + 32u + 30u);
  std::map<std::string, int> perPeer;
  for (const auto& s : symbols) {
    SCOPED_TRACE(s.name());
    ASSERT_EQ(s.modules.Height(), s.rows);
    ASSERT_EQ(s.modules.Width(), s.columns);
    const GreyImage image = render(s, 3);
    EXPECT_EQ(readDm(image, {.pure = true}), s.text) << "pure";
    EXPECT_EQ(readDm(image), s.text) << "general";
    perPeer[s.peer]++;
  }
  EXPECT_EQ(perPeer["dmtxwrite"], 180);
  EXPECT_EQ(perPeer["zint"], 32);
  EXPECT_EQ(perPeer["bwip-js"], 30);
}

struct Degradation {
  std::string name;
  std::function<GreyImage(const DmPeerSymbol&, int index)> make;
  DmReadOptions options;
  double minimumRate;  // our read rate must reach this
};

// One symbol in six of every peer, mixing sizes and encodations.
std::vector<const DmPeerSymbol*> sample(std::size_t step) {
  std::vector<const DmPeerSymbol*> out;
  const auto& symbols = peerSymbols();
  for (std::size_t i = 0; i < symbols.size(); i += step)
    if (symbols[i].rows <= 64) out.push_back(&symbols[i]);  // keep the images and the peer's time small
  return out;
}

TEST(DataMatrixPeerTest, SymbolsDrawnWithoutAQuietZoneRead) {
  // Writers draw Data Matrix without a quiet zone unless asked, so the symbol fills the image up
  // to its edges and the search for white around it runs off the image. At a pixel per module
  // the smallest symbols (8 and 10 rows) are shorter than the box the search for white starts
  // from. (dmtxread reads few of these: it is no yardstick here.)
  int read = 0, total = 0;
  for (const auto& s : peerSymbols()) {
    for (int scale : {1, 2, 3, 5}) {
      SCOPED_TRACE(s.name() + " at " + std::to_string(scale) + " px");
      const auto text = readDm(render(s, scale, 0));
      EXPECT_EQ(text, s.text);
      read += text == s.text;
      total++;
    }
  }
  std::printf("[          ] no quiet zone: %d of %d\n", read, total);
}

// A small symbol on a large page, anywhere on it: the wide search's starting points lie too far
// apart for it, so the blots of ink a symbol could be are searched from as well. Each symbol at 3
// pixels a module on a plain page and on a busy one (8 pixels of plain ground around the symbol),
// at one of twenty places spread over the page, in the default mode. Every one on a plain page
// reads; on a busy page the symbol's blot runs into the background's, and the count is held.
TEST(DataMatrixPeerTest, SmallSymbolsAnywhereOnALargePage) {
  const auto symbols = sample(5);
  std::array<int, 2> read{};
  int total = 0;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    const DmPeerSymbol& s = *symbols[i];
    if (s.rows > 26 || s.columns > 26) continue;
    const GreyImage symbol = render(*symbols[i], 3, 2);
    constexpr int W = 1600, H = 1000;
    const int x = 40 + static_cast<int>(i % 5) * (W - 80 - symbol.width) / 4;
    const int y = 40 + static_cast<int>(i / 5 % 4) * (H - 80 - symbol.height) / 3;
    GreyImage plain{W, H, std::vector<std::uint8_t>(static_cast<std::size_t>(W) * H, 255)};
    for (int r = 0; r < symbol.height; ++r)
      std::copy_n(symbol.pixels.begin() + static_cast<std::ptrdiff_t>(r) * symbol.width, symbol.width,
                  plain.pixels.begin() + static_cast<std::ptrdiff_t>(y + r) * W + x);
    for (const bool busy : {false, true}) {
      SCOPED_TRACE(s.name() + (busy ? " on a busy page" : " on a plain page") + " at " + std::to_string(x) +
                   "," + std::to_string(y));
      const auto text =
          readDm(busy ? pasteIntoBusy(symbol, W, H, x, y, static_cast<std::uint32_t>(i)) : plain);
      if (!busy || text) {
        EXPECT_EQ(text, s.text);
      }
      read[busy ? 1 : 0] += text == s.text;
    }
    ++total;
  }
  std::printf("[          ] small symbols on a large page: %d of %d plain, %d busy\n", read[0], total,
              read[1]);
  EXPECT_GE(read[1], 16);
}

TEST(DataMatrixPeerTest, DegradedImagesReadSideBySideWithDmtxread) {
  std::vector<Degradation> degradations;
  for (int scale = 1; scale <= 8; scale++)
    degradations.push_back({"scale " + std::to_string(scale) + " px/module",
                            [scale](const DmPeerSymbol& s, int) { return render(s, scale); },
                            {},
                            scale == 1 ? 0.5 : 0.95});
  for (int degrees = 15; degrees < 360; degrees += 15)
    degradations.push_back(
        {"rotated " + std::to_string(degrees),
         [degrees](const DmPeerSymbol& s, int) { return rotateImage(render(s, 4), degrees); },
         {},
         0.75});
  degradations.push_back({"mirrored",
                          [](const DmPeerSymbol& s, int) {
                            GreyImage g = render(s, 4);
                            for (int y = 0; y < g.height; y++)
                              std::reverse(g.pixels.begin() + y * g.width,
                                           g.pixels.begin() + (y + 1) * g.width);
                            return g;
                          },
                          {},
                          0.95});
  degradations.push_back(
      {"perspective", [](const DmPeerSymbol& s, int) { return tilt(render(s, 5), 0.25); }, {}, 0.8});
  degradations.push_back(
      {"blur", [](const DmPeerSymbol& s, int) { return gaussianBlur(render(s, 5), 1.2); }, {}, 0.95});
  degradations.push_back(
      {"noise",
       [](const DmPeerSymbol& s, int i) { return addNoise(render(s, 4), 60, static_cast<std::uint32_t>(i)); },
       {},
       0.95});
  degradations.push_back(
      {"JPEG q25", [](const DmPeerSymbol& s, int) { return jpegRoundTrip(render(s, 4), 25); }, {}, 0.95});
  // The hybrid binarizer averages block thresholds with the quiet zone's, which at this contrast
  // turns the dark edge modules light: a binarizer limit, reported rather than hidden.
  degradations.push_back({"low contrast 90-170",
                          [](const DmPeerSymbol& s, int) { return compressContrast(render(s, 4), 90, 170); },
                          {},
                          0.9});
  degradations.push_back({"low contrast 110-150",
                          [](const DmPeerSymbol& s, int) { return compressContrast(render(s, 4), 110, 150); },
                          {},
                          0.15});
  degradations.push_back({"inverted (try inverted)",
                          [](const DmPeerSymbol& s, int) { return invert(render(s, 4)); },
                          {.tryInverted = true},
                          0.95});
  degradations.push_back({"small on a busy page",
                          [](const DmPeerSymbol& s, int i) {
                            const GreyImage symbol = render(s, 3, 2);
                            return pasteIntoBusy(symbol, 640, 480, 40 + (i * 97) % 400, 30 + (i * 61) % 260,
                                                 static_cast<std::uint32_t>(i), 8);
                          },
                          {},
                          0.85});

  const auto symbols = sample(6);
  // dmtxread takes far longer per image: it sees eight of the images of every third degradation.
  int peerTurn = 0;
  std::string report;
  for (const auto& d : degradations) {
    std::vector<GreyImage> images;
    int ours = 0;
    for (std::size_t i = 0; i < symbols.size(); i++) {
      images.push_back(d.make(*symbols[i], static_cast<int>(i)));
      const auto got = readDm(images.back(), d.options);
      if (got) {
        EXPECT_EQ(*got, symbols[i]->text) << d.name << ": wrong text for " << symbols[i]->name();
        if (*got == symbols[i]->text) ours++;
      }
    }
    std::vector<GreyImage> peerImages;
    std::vector<std::size_t> peerIndex;
    const bool peerSees = peerTurn++ % 3 == 0;
    for (std::size_t i = 0; peerSees && i < images.size(); i += images.size() / 8) {
      peerImages.push_back(images[i]);
      peerIndex.push_back(i);
    }
    const auto theirs = dmtxReadAll(peerImages, {"-m", "300"});
    int peerRead = 0;
    for (std::size_t k = 0; k < theirs.size(); k++)
      if (theirs[k] && *theirs[k] == symbols[peerIndex[k]]->text) peerRead++;
    const double rate = static_cast<double>(ours) / static_cast<double>(symbols.size());
    char line[200];
    std::snprintf(line, sizeof line, "%-28s kodrin %3d/%3zu (%5.1f%%)", d.name.c_str(), ours, symbols.size(),
                  100.0 * rate);
    report += line;
    if (!theirs.empty()) {
      int oursOnThose = 0;
      for (std::size_t k : peerIndex) oursOnThose += readDm(images[k], d.options) == symbols[k]->text ? 1 : 0;
      std::snprintf(line, sizeof line, "   on %zu of them: kodrin %zu, dmtxread %d", theirs.size(),
                    static_cast<std::size_t>(oursOnThose), peerRead);
    } else {
      line[0] = 0;
    }
    report += line;
    report += "\n";
    EXPECT_GE(rate, d.minimumRate) << d.name;
  }
  std::printf("%s", report.c_str());
}

// Texts of each kind for the encodation table.
const std::vector<std::pair<std::string, std::string>>& ourTexts() {
  static const std::vector<std::pair<std::string, std::string>> texts = {
      {"digits", "0123456789012345678901234567"},
      {"upper case", "THE QUICK BROWN FOX JUMPS OVER 13 LAZY DOGS"},
      {"lower case", "the quick brown fox jumps over 13 lazy dogs"},
      {"punctuation", "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"},
      {"Latin-1 (UTF-8 bytes)", "caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 \xC2\xB0"},
      {"binary", std::string("\x00\x01\x02\x7F\x80\xFE\xFF\x1D\x1E\x04\r\n", 12)},
      {"long", std::string(1200, 'L') + "end"},
  };
  return texts;
}

TEST(DataMatrixPeerTest, DmtxreadReadsOurSymbolsOfEverySizeAndEncodation) {
  std::vector<GreyImage> images;
  std::vector<std::string> expected;
  std::vector<std::string> names;
  // Every size, the text filling about half of it. dmtxread (libdmtx 0.7) lays out and reads the
  // check codewords of 144 x 144 in a non-standard order, so it reads neither zint's 144 x 144
  // nor ours; EncoderTest checks our 144 x 144 layout against the standard instead.
  for (const auto& v : DataMatrix::Internal::Version::Versions()) {
    if (v.getVersionNumber() == 24) continue;
    const Dimension size(v.getSymbolSizeColumns(), v.getSymbolSizeRows());
    EncodeHints hints;
    hints.set(EncodeHintType::MIN_SIZE, std::make_shared<const Dimension>(size));
    hints.set(EncodeHintType::MAX_SIZE, std::make_shared<const Dimension>(size));
    const std::string text = dmText('a', v.getECBlocks().TotalDataCodewords() / 2,
                                    static_cast<std::uint32_t>(v.getVersionNumber()));
    const BitMatrix symbol =
        DataMatrix::DataMatrixWriter().encode(text, BarcodeFormat::DATA_MATRIX, 0, 0, &hints);
    ASSERT_EQ(symbol.Width(), v.getSymbolSizeColumns());
    ASSERT_EQ(symbol.Height(), v.getSymbolSizeRows());
    images.push_back(renderMatrix(symbol, 3, 3));
    expected.push_back(text);
    names.push_back(std::to_string(v.getSymbolSizeRows()) + "x" + std::to_string(v.getSymbolSizeColumns()));
  }
  // Every default encodation over the table of texts.
  int refused = 0;
  for (int encodation = 0; encodation < 6; encodation++) {
    for (const auto& [kind, text] : ourTexts()) {
      BitMatrix symbol(1);
      try {
        symbol = writeDm(text, encodation);
      } catch (const ArgumentException&) {
        refused++;  // X12 and EDIFACT cannot start with every character
        EXPECT_TRUE(encodation == 3 || encodation == 4) << kind;
        continue;
      }
      images.push_back(renderMatrix(symbol, 3, 3));
      expected.push_back(text);
      names.push_back("encodation " + std::to_string(encodation) + " " + kind);
    }
  }
  EXPECT_LT(refused, 12);
  const auto read = dmtxReadAll(images, {"-m", "3000"});
  for (std::size_t i = 0; i < images.size(); i++) {
    EXPECT_EQ(read[i], expected[i]) << names[i];
    EXPECT_EQ(readDm(images[i]), expected[i]) << names[i] << " (kodrin)";
  }
}

TEST(DataMatrixPeerTest, ImagesWithoutADataMatrixGiveNothing) {
  std::vector<GreyImage> images;
  // QR Codes.
  for (const char* text : {"https://example.com", "HELLO WORLD", "0123456789"}) {
    EncodeHints hints;
    images.push_back(
        renderMatrix(QrCode::QRCodeWriter().encode(text, BarcodeFormat::QR_CODE, 0, 0, &hints), 4, 0));
  }
  // Noise, checkerboards, stripes, a busy page with nothing pasted on it.
  std::mt19937 random(3);
  for (int k = 0; k < 4; k++) {
    GreyImage g{200, 160, std::vector<std::uint8_t>(200 * 160)};
    for (int y = 0; y < g.height; y++)
      for (int x = 0; x < g.width; x++) {
        std::uint8_t v = 0;
        switch (k) {
          case 0:
            v = static_cast<std::uint8_t>(random() % 256);
            break;
          case 1:
            v = ((x / 4 + y / 4) % 2) ? 255 : 0;
            break;
          case 2:
            v = (x / 3) % 2 ? 255 : 20;
            break;
          default:
            v = ((x / 7) * (y / 5) % 3) ? 230 : 30;
            break;
        }
        g.pixels[static_cast<std::size_t>(y * g.width + x)] = v;
      }
    images.push_back(g);
  }
  images.push_back(
      pasteIntoBusy(GreyImage{8, 8, std::vector<std::uint8_t>(64, 255)}, 640, 480, 300, 200, 11, 2));
  // Other matrix symbols drawn up to the image's edge, as writers draw them without a quiet zone.
  for (const auto& [encoder, text] : std::vector<std::pair<std::string, std::string>>{
           {"azteccode", "Aztec up to the edge"}, {"pdf417", "PDF417 up to the edge"}, {"qrcode", "QR 0"}})
    for (int scale : {2, 4}) images.push_back(bwipRender(encoder, text, {}, scale));
  // A Data Matrix with most of its data destroyed: found, but not decodable.
  BitMatrix broken = writeDm("destroyed symbol text");
  for (int y = 1; y < broken.Height() - 1; y++)
    for (int x = 1; x < broken.Width() - 1; x++)
      if ((x * 7 + y * 3) % 5 < 2) broken.flip(x, y);
  images.push_back(renderMatrix(broken, 4, 3));

  for (std::size_t i = 0; i < images.size(); i++) {
    EXPECT_EQ(readDm(images[i]), std::nullopt) << "image " << i;
    EXPECT_EQ(readDm(images[i], {.tryHarder = true, .tryInverted = true}), std::nullopt) << "image " << i;
    EXPECT_EQ(readDm(images[i], {.pure = true}), std::nullopt) << "image " << i;
  }
}

}  // namespace
}  // namespace Kodrin::Testing
