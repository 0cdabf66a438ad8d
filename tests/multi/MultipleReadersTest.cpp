// The multiple-barcode readers below the facade: the strip recursion (its limits, null points,
// per-position results), the quadrant reader, the page finder's triple selection and its bounds,
// structured-append ordering and joining, and structured-append sequences written by qrencode
// and zint read back in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/multi/ByQuadrantReader.h"
#include "kodrin/multi/GenericMultipleBarcodeReader.h"
#include "kodrin/multi/qrcode/QRCodeMultiReader.h"
#include "kodrin/multi/qrcode/detector/MultiFinderPatternFinder.h"
#include "kodrin/reader/BarcodeReader.h"
#include "support/ImageDegradation.h"
#include "support/ImageFile.h"
#include "support/ImageOps.h"
#include "support/LinearSymbols.h"
#include "support/PeerTools.h"

namespace Kodrin::Multi {
namespace {

using Testing::GreyImage;

std::shared_ptr<BinaryBitmap> blankBitmap(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255);
  auto source = std::make_shared<RGBLuminanceSource>(pixels, width, height, BitmapFormat::Gray8);
  return std::make_shared<BinaryBitmap>(std::make_shared<HybridBinarizer>(source));
}

// A reader that "finds" a symbol at points placed by a function of the image size, and records
// the size of every image it is given.
class PlacingReader : public Reader {
 public:
  using Place = std::function<std::optional<ResultPoints>(int width, int height)>;
  explicit PlacingReader(Place place) : place_(std::move(place)) {}
  using Reader::decode;
  std::shared_ptr<Result> decode(BinaryBitmap& image, const DecodeHintsPtr&) override {
    sizes.emplace_back(image.Width(), image.Height());
    auto points = place_(image.Width(), image.Height());
    if (!points) return nullptr;
    return std::make_shared<Result>("SAME", std::nullopt, *points, BarcodeFormat::QR_CODE);
  }
  void reset() override {}
  std::vector<std::pair<int, int>> sizes;

 private:
  Place place_;
};

TEST(GenericMultipleBarcodeReader, StripsNarrowerThan30PixelsAreNotSearched) {
  // Points 30 pixels from each edge (minX = 30.0 exactly): no strip is worth a search.
  auto reader = std::make_shared<PlacingReader>([](int w, int h) {
    return ResultPoints{{30.0f, 30.0f}, {static_cast<float>(w) - 30.0f, static_cast<float>(h) - 30.0f}};
  });
  auto results = GenericMultipleBarcodeReader(reader).decodeMultiple(*blankBitmap(200, 100));
  ASSERT_TRUE(results);
  EXPECT_EQ(results->size(), 1u);
  EXPECT_EQ(reader->sizes.size(), 1u);
}

TEST(GenericMultipleBarcodeReader, RecursionStopsAfterLevelFour) {
  // A symbol in the middle of every image: each level searches four strips, down to level 4.
  auto reader = std::make_shared<PlacingReader>([](int w, int h) {
    return ResultPoints{{w / 2.0f - 1, h / 2.0f - 1}, {w / 2.0f + 1, h / 2.0f + 1}, {w / 2.0f, h / 2.0f + 1}};
  });
  auto results = GenericMultipleBarcodeReader(reader).decodeMultiple(*blankBitmap(4000, 4000));
  EXPECT_EQ(reader->sizes.size(), 1u + 4 + 16 + 64 + 256);
  ASSERT_TRUE(results);
  // Found at different places, so each is its own result although the texts are equal; found
  // again at one place (a strip overlapping another), it is kept once.
  EXPECT_GT(results->size(), 5u);
  for (std::size_t i = 0; i < results->size(); ++i)
    for (std::size_t j = i + 1; j < results->size(); ++j)
      EXPECT_NE((*results)[i]->ResultPoints(), (*results)[j]->ResultPoints());
}

TEST(GenericMultipleBarcodeReader, PointsThatAreNotNumbersAreSkipped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto reader = std::make_shared<PlacingReader>([nan](int w, int h) -> std::optional<ResultPoints> {
    if (w != 400 || h != 100) return std::nullopt;  // only the whole image holds the symbol
    return ResultPoints{{nan, 10.0f}, {150.0f, 40.0f}, {180.0f, nan}, {190.0f, 60.0f}};
  });
  auto results = GenericMultipleBarcodeReader(reader).decodeMultiple(*blankBitmap(400, 100));
  ASSERT_TRUE(results);
  ASSERT_EQ(results->size(), 1u);
  EXPECT_EQ(*results->front()->ResultPoints(), (ResultPoints{{150.0f, 40.0f}, {190.0f, 60.0f}}));
  // The strips come from the finite points only: left of x 150, above y 40, right of x 190,
  // below y 60.
  EXPECT_EQ(reader->sizes,
            (std::vector<std::pair<int, int>>{{400, 100}, {150, 100}, {400, 40}, {210, 100}, {400, 40}}));
}

TEST(GenericMultipleBarcodeReader, NothingFoundIsNullopt) {
  auto reader = std::make_shared<PlacingReader>([](int, int) { return std::nullopt; });
  EXPECT_EQ(GenericMultipleBarcodeReader(reader).decodeMultiple(*blankBitmap(50, 50)), std::nullopt);
  EXPECT_THROW(GenericMultipleBarcodeReader(nullptr), ArgumentNullException);
}

TEST(ByQuadrantReader, TriesFourQuartersThenTheCentre) {
  auto reader = std::make_shared<PlacingReader>([](int, int) { return std::nullopt; });
  EXPECT_EQ(ByQuadrantReader(reader).decode(*blankBitmap(101, 51)), nullptr);
  EXPECT_EQ(reader->sizes, (std::vector<std::pair<int, int>>(5, {50, 25})));
}

// The selection of finder-pattern triples, on candidates placed by hand.
class PlacedFinder : public QrCode::Internal::MultiFinderPatternFinder {
 public:
  PlacedFinder() : MultiFinderPatternFinder(matrix_) {}
  void add(float x, float y, float moduleSize) { possibleCenters.emplace_back(x, y, moduleSize, 2); }
  std::vector<std::array<QrCode::Internal::FinderPattern, 3>> select() { return selectMutipleBestPatterns(); }

 private:
  static inline BitMatrix matrix_{1, 1};
};

TEST(MultiFinderPatternFinder, KeepsRightIsoscelesTriplesMostCompactFirst) {
  PlacedFinder finder;
  // A symbol of 21 modules at 4 pixels (finder centres 14 modules apart) ...
  finder.add(100, 100, 4.0f);
  finder.add(156, 100, 4.0f);
  finder.add(100, 156, 4.0f);
  // ... a stray pattern of the same size off the right angle ...
  finder.add(300, 130, 4.0f);
  // ... and a larger symbol's three patterns, 30 modules apart.
  finder.add(400, 400, 4.2f);
  finder.add(400 + 120 * 1.05f, 400, 4.2f);
  finder.add(400, 400 + 120 * 1.05f, 4.2f);
  auto triples = finder.select();
  ASSERT_EQ(triples.size(), 2u);
  EXPECT_EQ(triples[0][0].X(), 100.0f);  // the smaller triangle first
  EXPECT_EQ(triples[1][0].X(), 400.0f);
}

TEST(MultiFinderPatternFinder, ThreeCandidatesMakeOneTripleWithoutTests) {
  PlacedFinder finder;
  finder.add(0, 0, 1.0f);
  finder.add(500, 3, 9.0f);
  finder.add(7, 900, 3.0f);
  EXPECT_EQ(finder.select().size(), 1u);
  PlacedFinder two;
  two.add(0, 0, 1.0f);
  two.add(50, 0, 1.0f);
  EXPECT_TRUE(two.select().empty());
}

TEST(MultiFinderPatternFinder, ManyCandidatesAreCappedNotCombinedWithoutBound) {
  // Far more candidates than are combined, all of one module size on a dense grid: the search
  // stays within C(512, 3) tests and still keeps right isosceles triples.
  PlacedFinder finder;
  for (int i = 0; i < 3000; ++i)
    finder.add(static_cast<float>(i % 60) * 40.0f, static_cast<float>(i / 60) * 40.0f, 4.0f);
  auto triples = finder.select();
  EXPECT_FALSE(triples.empty());
}

std::shared_ptr<Result> part(const std::string& text, int index, int count, int parity) {
  auto r = std::make_shared<Result>(text, std::vector<std::uint8_t>(text.begin(), text.end()),
                                    ResultPoints{{static_cast<float>(index), 0.0f}}, BarcodeFormat::QR_CODE);
  r->putMetadata(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE, (index << 4) | (count - 1));
  r->putMetadata(ResultMetadataType::STRUCTURED_APPEND_PARITY, parity);
  r->putMetadata(ResultMetadataType::BYTE_SEGMENTS, ByteSegments{{text.begin(), text.end()}});
  return r;
}

std::vector<std::string> texts(const Results& results) {
  std::vector<std::string> out;
  for (const auto& r : results) out.push_back(r->Text().value_or("-"));
  return out;
}

TEST(QRCodeMultiReader, StructuredAppendPartsInSequenceThenTheMessage) {
  using QrCode::QRCodeMultiReader;
  auto plain =
      std::make_shared<Result>("PLAIN", std::nullopt, ResultPoints{{9.0f, 9.0f}}, BarcodeFormat::QR_CODE);
  // Found in the order 2, plain, 0, 1.
  auto out = QRCodeMultiReader::ProcessStructuredAppend(
      {part("C", 2, 3, 7), plain, part("A", 0, 3, 7), part("B", 1, 3, 7)});
  EXPECT_EQ(texts(out), (std::vector<std::string>{"PLAIN", "A", "B", "C", "ABC"}));
  const auto& joined = *out.back();
  EXPECT_EQ(joined.RawBytes(), (std::vector<std::uint8_t>{'A', 'B', 'C'}));
  EXPECT_EQ(joined.ResultPoints()->size(), 3u);  // the parts' points
  EXPECT_EQ(std::get<ByteSegments>(joined.ResultMetadata()->at(ResultMetadataType::BYTE_SEGMENTS)),
            (ByteSegments{{'A', 'B', 'C'}}));
  EXPECT_EQ(std::get<int>(joined.ResultMetadata()->at(ResultMetadataType::STRUCTURED_APPEND_PARITY)), 7);

  // A part missing: the parts stand alone, nothing joined (no message with a hole in it).
  EXPECT_EQ(texts(QRCodeMultiReader::ProcessStructuredAppend({part("C", 2, 3, 7), part("A", 0, 3, 7)})),
            (std::vector<std::string>{"A", "C"}));
  // Two messages (their parities differ), interleaved, and one part printed twice.
  EXPECT_EQ(texts(QRCodeMultiReader::ProcessStructuredAppend({part("y", 1, 2, 5), part("B", 1, 2, 9),
                                                              part("x", 0, 2, 5), part("A", 0, 2, 9),
                                                              part("x", 0, 2, 5)})),
            (std::vector<std::string>{"x", "y", "xy", "A", "B", "AB"}));
  // Nothing with sequence metadata: unchanged.
  EXPECT_EQ(texts(QRCodeMultiReader::ProcessStructuredAppend({plain})), (std::vector<std::string>{"PLAIN"}));
}

// A structured-append sequence on one page, its symbols placed in reverse order.
GreyImage pageOf(const std::vector<GreyImage>& symbols) {
  int width = 20, height = 0;
  for (const auto& s : symbols) {
    width += s.width + 20;
    height = std::max(height, s.height + 40);
  }
  GreyImage page{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 255)};
  int x = 20;
  for (auto it = symbols.rbegin(); it != symbols.rend(); ++it) {
    for (int r = 0; r < it->height; ++r)
      std::copy_n(it->pixels.begin() + static_cast<std::ptrdiff_t>(r) * it->width, it->width,
                  page.pixels.begin() + static_cast<std::ptrdiff_t>(r + 20) * width + x);
    x += it->width + 20;
  }
  return page;
}

void expectSequence(const GreyImage& page, const std::vector<std::string>& parts, bool onlyQr) {
  BarcodeReader reader;
  if (onlyQr) reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::QR_CODE});
  auto results = reader.DecodeMultiple(page.pixels, page.width, page.height, BitmapFormat::Gray8);
  ASSERT_TRUE(results);
  std::string whole;
  for (const auto& p : parts) whole += p;
  auto expected = parts;
  expected.push_back(whole);
  ASSERT_EQ(texts(*results), expected);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto& metadata = *(*results)[i]->ResultMetadata();
    EXPECT_EQ(std::get<int>(metadata.at(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE)) >> 4,
              static_cast<int>(i));
    EXPECT_EQ(std::get<int>(metadata.at(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE)) & 15,
              static_cast<int>(parts.size()) - 1);
    EXPECT_TRUE(metadata.count(ResultMetadataType::STRUCTURED_APPEND_PARITY));
  }
}

TEST(QRCodeMultiReader, QrencodeStructuredAppendComesBackInSequence) {
  Testing::TempDir dir;
  const std::string text = "A MESSAGE SPLIT OVER SEVERAL QR CODES BY STRUCTURED APPEND, READ BACK IN ORDER";
  auto made =
      Testing::runCommand({"qrencode", "-S", "-v", "1", "-l", "M", "-o", dir.file("sa.png").string(), text});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  std::vector<GreyImage> symbols;
  for (int i = 1; std::filesystem::exists(dir.file("sa-0" + std::to_string(i) + ".png")); ++i)
    symbols.push_back(Testing::loadGrey(dir.file("sa-0" + std::to_string(i) + ".png").string()));
  ASSERT_GE(symbols.size(), 3u);
  // qrencode splits the text itself; the parts are what each symbol reads as alone.
  std::vector<std::string> parts;
  for (const auto& s : symbols) {
    BarcodeReader single;
    auto r = single.Decode(s.pixels, s.width, s.height, BitmapFormat::Gray8);
    ASSERT_TRUE(r);
    parts.push_back(*r->Text());
  }
  std::string whole;
  for (const auto& p : parts) whole += p;
  ASSERT_EQ(whole, text);
  const GreyImage page = pageOf(symbols);
  expectSequence(page, parts, true);
  expectSequence(page, parts, false);
}

TEST(QRCodeMultiReader, ZintStructuredAppendComesBackInSequence) {
  const std::vector<std::string> parts = {"FIRST PART/", "SECOND PART/", "THIRD PART/", "LAST"};
  std::vector<GreyImage> symbols;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto rows = Testing::zintDump(
        "58", parts[i],
        {"--structapp=" + std::to_string(i + 1) + "," + std::to_string(parts.size()) + ",123"});
    const int n = static_cast<int>(rows.size());
    BitMatrix matrix(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '1') matrix.set(x, y);
    symbols.push_back(Testing::renderMatrix(matrix, 3, 4));
  }
  const GreyImage page = pageOf(symbols);
  expectSequence(page, parts, true);
  expectSequence(page, parts, false);
}

}  // namespace
}  // namespace Kodrin::Multi

namespace Kodrin::Multi {
namespace {

TEST(LinearMultipleReading, EachPrintedSymbolIsOneResult) {
  // zint's own pictures, bars over their human-readable text. The RSS-14 reader joins halves seen
  // on several rows and hands the joined read to every later row, the text's rows too; each read
  // must still count once.
  struct Case {
    std::vector<std::string> zint;
    std::string text;
  };
  const Case cases[] = {
      {{"-b", "DBAR_OMN", "-d", "0950110153000"}, "09501101530003"},
      {{"-b", "DBAR_STK", "-d", "0950110153000"}, "09501101530003"},
      {{"-b", "DBAR_OMNSTK", "-d", "0950110153000"}, "09501101530003"},
      {{"-b", "DBAR_EXP", "-d", "[01]98898765432106[3202]012345[15]991231"},
       "(01)98898765432106(3202)012345(15)991231"},
      {{"-b", "CODE128", "-d", "Once only"}, "Once only"},
      {{"-b", "EANX", "-d", "590123412345"}, "5901234123457"},
  };
  Testing::TempDir dir;
  for (const Case& c : cases) {
    for (const char* scale : {"1", "2", "4"}) {
      const auto file = dir.file("symbol.png");
      std::vector<std::string> argv{"zint", "--scale", scale, "-o", file.string()};
      argv.insert(argv.end(), c.zint.begin(), c.zint.end());
      ASSERT_EQ(Testing::runCommand(argv).exitCode, 0);
      const GreyImage image = Testing::withMargin(Testing::loadGrey(file), 20);
      for (bool tryHarder : {false, true}) {
        SCOPED_TRACE(c.zint[1] + " at scale " + scale + (tryHarder ? ", try-harder" : ""));
        BarcodeReader reader;
        reader.setTryHarder(tryHarder);
        const auto results =
            reader.DecodeMultiple(image.pixels, image.width, image.height, BitmapFormat::Gray8);
        ASSERT_TRUE(results);
        std::vector<std::string> texts;
        for (const auto& r : *results) texts.push_back(*r->Text());
        EXPECT_EQ(texts, std::vector<std::string>{c.text});
      }
    }
  }
}

}  // namespace
}  // namespace Kodrin::Multi

namespace Kodrin::Multi {
namespace {

TEST(LinearMultipleReading, WhatOnlyTheSingleReadsLastPassesFindIsReported) {
  // Bars 1.5 pixels wide come out of whole-pixel binarizing 1 or 2 pixels wide, which no row of
  // the many-symbol scan reads; the single read's rows between pixels do, and reading many
  // symbols (what kodrin read does) reports that read too.
  const std::pair<const char*, std::string> symbols[] = {{"20", "Hello-1.5"}, {"13", "590123412345"}};
  for (const auto& [type, data] : symbols) {
    SCOPED_TRACE(type);
    const GreyImage wide = Testing::drawModules(Testing::zintModules(type, data), 3, 12, 40);
    const double w = wide.width / 2.0, h = wide.height / 2.0;
    const GreyImage image = Testing::withMargin(Testing::warpImage(wide, {{{0, 0}, {w, 0}, {w, h}, {0, h}}},
                                                                   static_cast<int>(w), static_cast<int>(h)),
                                                10);
    for (bool tryHarder : {false, true}) {
      BarcodeReader reader;
      reader.setTryHarder(tryHarder);
      const auto single = reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8);
      const auto many = reader.DecodeMultiple(image.pixels, image.width, image.height, BitmapFormat::Gray8);
      ASSERT_TRUE(single);
      ASSERT_TRUE(many);
      ASSERT_EQ(many->size(), 1u);
      EXPECT_EQ(*many->front()->Text(), *single->Text());
    }
  }
}

}  // namespace
}  // namespace Kodrin::Multi
