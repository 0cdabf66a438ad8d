// The QR detector: finder pattern arithmetic, the points it hands over (with and without an
// alignment pattern, mirrored), the point callback, and refusal of images without a symbol.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/qrcode/decoder/BitMatrixParser.h"
#include "kodrin/qrcode/decoder/Decoder.h"
#include "kodrin/qrcode/detector/AlignmentPattern.h"
#include "kodrin/qrcode/detector/Detector.h"
#include "kodrin/qrcode/detector/FallbackDetector.h"
#include "kodrin/qrcode/detector/FinderPattern.h"
#include "kodrin/qrcode/detector/FinderPatternFinder.h"
#include "support/ExpectError.h"
#include "support/GreyImage.h"
#include "support/ImageDegradation.h"
#include "support/QrPeerSymbols.h"

namespace Kodrin::QrCode::Internal {
namespace {

using Testing::QrContent;
using Testing::QrPeer;
using Testing::QrRequest;

struct ExposedFinder : FinderPatternFinder {
  using FinderPatternFinder::FinderPatternFinder;
  using FinderPatternFinder::foundPatternCross;
  using FinderPatternFinder::handlePossibleCenter;
  using FinderPatternFinder::RowScan;
  using FinderPatternFinder::scanRow;
  using OnCross = std::function<RowScan(const std::array<int, 5>&, int)>;

  // The row walk in its plainest form, a pixel at a time, as a reference for scanRow: five run
  // counts, dark-light-dark-light-dark; offered when a light pixel (or the row's end) follows the
  // fifth; after an accepted window counting starts afresh, after a refused one the last three
  // runs start the next window.
  void pixelWalk(int i, const OnCross& onCross) const {
    std::array<int, 5> stateCount{};
    int currentState = 0;
    for (int j = 0; j < image.Width(); j++) {
      if (image.get(j, i)) {
        if ((currentState & 1) == 1) currentState++;
        stateCount[static_cast<std::size_t>(currentState)]++;
      } else if ((currentState & 1) == 0) {
        if (currentState == 4) {
          const RowScan outcome = foundPatternCross(stateCount) ? onCross(stateCount, j) : RowScan::Rejected;
          if (outcome == RowScan::EndRow) return;
          if (outcome == RowScan::Accepted) {
            stateCount.fill(0);
            currentState = 0;
          } else {
            stateCount = {stateCount[2], stateCount[3], stateCount[4], 1, 0};
            currentState = 3;
          }
        } else {
          stateCount[static_cast<std::size_t>(++currentState)]++;
        }
      } else {
        stateCount[static_cast<std::size_t>(currentState)]++;
      }
    }
    if (foundPatternCross(stateCount)) onCross(stateCount, image.Width());
  }

  // Every candidate of every rowStep-th row, walking the rows a pixel at a time.
  std::vector<FinderPattern> everyCandidate(int rowStep) {
    for (int i = rowStep / 2; i < image.Height(); i += rowStep)
      pixelWalk(i, [&](const std::array<int, 5>& stateCount, int j) {
        return handlePossibleCenter(stateCount, i, j, false) ? RowScan::Accepted : RowScan::Rejected;
      });
    return possibleCenters;
  }
};

// The symbol's modules as image bits, `scale` pixels per module inside a quiet zone of 4.
BitMatrix imageOf(const BitMatrix& modules, int scale, bool mirrored = false) {
  const int n = modules.Width();
  BitMatrix image((n + 8) * scale);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (mirrored ? modules.get(y, x) : modules.get(x, y))
        image.setRegion((x + 4) * scale, (y + 4) * scale, scale, scale);
  return image;
}

BitMatrix symbol(int version, const std::string& text = "detector") {
  auto made = Testing::makeQrSymbols({QrRequest{QrPeer::Segno, QrContent::Utf8, 'M', version, text}});
  if (!made[0]) throw std::runtime_error("segno refused");
  return std::move(*made[0]);
}

TEST(DetectorTest, FinderPatternCrossRatiosAndCentreMerging) {
  struct Case {
    std::array<int, 5> runs;
    bool cross;
  };
  const Case cases[] = {
      {{2, 2, 6, 2, 2}, true},    // 1:1:3:1:1 at two pixels per module (total 14)
      {{1, 1, 3, 1, 1}, true},    // total 7, the smallest
      {{1, 1, 2, 1, 1}, false},   // total 6 never passes
      {{2, 2, 6, 2, 0}, false},   // an empty run
      {{3, 2, 6, 2, 2}, true},    // within half a module
      {{4, 2, 6, 2, 2}, false},   // a module too wide
      {{2, 2, 16, 2, 2}, false},  // a centre of eight modules
      {{100000000, 100000000, 300000000, 100000000, 100000000}, true},  // huge runs do not overflow
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExposedFinder::foundPatternCross(c.runs), c.cross) << c.runs[0] << "," << c.runs[2];

  const FinderPattern p(10.0f, 20.0f, 2.0f);
  EXPECT_TRUE(p.aboutEquals(2.0f, 21.5f, 11.0f));
  EXPECT_FALSE(p.aboutEquals(2.0f, 22.5f, 10.0f));  // more than a module size away
  EXPECT_TRUE(p.aboutEquals(3.0f, 20.0f, 10.0f));   // size differs by one pixel
  EXPECT_FALSE(
      FinderPattern(10.0f, 20.0f, 1.0f).aboutEquals(2.5f, 20.0f, 10.0f));  // 1.5 apart, more than its size
  const FinderPattern merged = p.combineEstimate(22.0f, 13.0f, 3.0f);
  EXPECT_EQ(merged, FinderPattern(11.5f, 21.0f, 2.5f, 2));
  EXPECT_EQ(merged.combineEstimate(21.0f, 11.5f, 2.5f).Count(), 3);
  EXPECT_EQ(AlignmentPattern(4, 8, 1).combineEstimate(10, 6, 3), AlignmentPattern(5, 9, 2));
}

TEST(DetectorTest, SeparateScansOfOneCentreMergeAndDistantOnesStaySeparate) {
  BitMatrix image(60, 60);
  // A finder pattern drawn by hand at 2 px per module, centre at (21, 21).
  image.setRegion(14, 14, 14, 14);
  for (int y = 16; y < 26; ++y)
    for (int x = 16; x < 26; ++x)
      if (x < 18 || x >= 24 || y < 18 || y >= 24) image.flip(x, y);
  ExposedFinder finder(image);
  const std::array<int, 5> runs = {2, 2, 6, 2, 2};
  EXPECT_TRUE(finder.handlePossibleCenter(runs, 20, 28, false));
  EXPECT_TRUE(finder.handlePossibleCenter(runs, 22, 28, false));
  ASSERT_EQ(finder.PossibleCenters().size(), 1u);
  EXPECT_EQ(finder.PossibleCenters()[0].Count(), 2);
  EXPECT_FLOAT_EQ(finder.PossibleCenters()[0].X(), 21.0f);
  // A row that does not cross the pattern's centre is refused by the column check.
  EXPECT_FALSE(finder.handlePossibleCenter(runs, 40, 28, false));
}

TEST(DetectorTest, PointsWithAndWithoutAlignmentPattern) {
  for (int version : {1, 2, 7}) {
    const BitMatrix modules = symbol(version);
    const int n = modules.Width();
    const BitMatrix image = imageOf(modules, 3);
    std::vector<ResultPoint> seen;
    DecodeHints hints;
    hints.set(DecodeHintType::NEED_RESULT_POINT_CALLBACK,
              ResultPointCallback([&](const ResultPoint& p) { seen.push_back(p); }));
    Detector detector(image);
    auto result = detector.detect(&hints);
    ASSERT_TRUE(result) << version;
    // Bottom-left, top-left, top-right at the finder centres (3.5 modules in), then the alignment
    // pattern from version 2 on; the sampled grid is the symbol itself.
    const auto& points = result->Points();
    ASSERT_EQ(points.size(), version == 1 ? 3u : 4u) << version;
    const float c = (4 + 3.5f) * 3, far = (4 + n - 3.5f) * 3;
    EXPECT_NEAR(points[0].X(), c, 1.5f);
    EXPECT_NEAR(points[0].Y(), far, 1.5f);
    EXPECT_NEAR(points[1].X(), c, 1.5f);
    EXPECT_NEAR(points[1].Y(), c, 1.5f);
    EXPECT_NEAR(points[2].X(), far, 1.5f);
    EXPECT_NEAR(points[2].Y(), c, 1.5f);
    if (version > 1) {
      EXPECT_NEAR(points[3].X(), (4 + n - 6.5f) * 3, 1.5f);
    }
    EXPECT_EQ(*result->Bits(), modules) << version;
    // Every new centre went to the callback, the chosen ones among them.
    EXPECT_GE(seen.size(), points.size());
  }
}

TEST(DetectorTest, MirroredImageExchangesBottomLeftAndTopRight) {
  const BitMatrix modules = symbol(3);
  const BitMatrix mirroredImage = imageOf(modules, 2, true);
  Detector mirrored(mirroredImage);
  const BitMatrix straightImage = imageOf(modules, 2);
  auto a = Detector(straightImage).detect();
  auto b = mirrored.detect();
  ASSERT_TRUE(a && b);
  // The transposed image's "bottom-left" is the symbol's top-right.
  EXPECT_NEAR(b->Points()[0].X(), a->Points()[2].Y(), 1.0f);
  EXPECT_NEAR(b->Points()[2].Y(), a->Points()[0].X(), 1.0f);
}

TEST(DetectorTest, ImagesWithoutASymbolGiveNoResult) {
  std::vector<BitMatrix> images;
  images.emplace_back(1, 1);
  images.emplace_back(100, 3);
  BitMatrix stripes(200, 200);
  for (int x = 0; x < 200; x += 4) stripes.setRegion(x, 0, 2, 200);
  images.push_back(stripes);
  BitMatrix full(50, 50);
  full.setRegion(0, 0, 50, 50);
  images.push_back(full);
  // One finder pattern alone, and two.
  const BitMatrix modules = symbol(1);
  BitMatrix one = imageOf(modules, 2);
  one.clear();
  const BitMatrix whole = imageOf(modules, 2);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      if (whole.get(x, y)) one.set(x, y);
  images.push_back(one);
  for (auto& image : images) {
    Detector detector(image);
    EXPECT_EQ(detector.detect(), nullptr) << image.Width() << "x" << image.Height();
    DecodeHints hints;
    hints.set(DecodeHintType::TRY_HARDER, true);
    hints.set(DecodeHintType::PURE_BARCODE, true);
    EXPECT_EQ(detector.detect(&hints), nullptr);
  }
}

TEST(DetectorTest, FinderTripleWithoutMeasurableModulesIsRefused) {
  // Three centres over a blank image: no black-white-black run, the module size is NaN, and the
  // guard refuses it instead of rounding NaN into a dimension.
  const BitMatrix blank(100, 100);
  Detector detector(blank);
  const FinderPatternInfo info(
      {FinderPattern(10, 90, 2), FinderPattern(10, 10, 2), FinderPattern(90, 10, 2)});
  EXPECT_EQ(detector.processFinderPatternInfo(info), nullptr);
  const FinderPatternInfo nan(
      {FinderPattern(std::nanf(""), 90, 2), FinderPattern(10, 10, 2), FinderPattern(90, 10, 2)});
  EXPECT_EQ(detector.processFinderPatternInfo(nan), nullptr);
  const float inf = std::numeric_limits<float>::infinity();
  const FinderPatternInfo far(
      {FinderPattern(-inf, inf, 2), FinderPattern(1e9f, -1e9f, 2), FinderPattern(90, 10, 2)});
  EXPECT_EQ(detector.processFinderPatternInfo(far), nullptr);
}

}  // namespace
}  // namespace Kodrin::QrCode::Internal

namespace Kodrin::QrCode::Internal {
namespace {

// The fallback search walks rows a run at a time; it must offer exactly the windows the pixel walk
// offers, in the same order, or candidates (and their counts) would differ: on symbols, on noise
// that starts dark or light at the row's ends, and on bars that reach the right edge.
TEST(DetectorTest, FallbackRunWalkFindsWhatThePixelWalkFinds) {
  std::vector<BitMatrix> images;
  images.push_back(imageOf(symbol(2), 3));
  images.push_back(imageOf(symbol(7), 1));
  std::mt19937 random(5);
  for (int density : {2, 3, 5}) {
    BitMatrix noise(157, 131);
    for (int y = 0; y < noise.Height(); ++y)
      for (int x = 0; x < noise.Width(); ++x)
        if (random() % density == 0) noise.set(x, y);
    images.push_back(std::move(noise));
  }
  // Finder-like rows cut by the right edge, and a symbol butting against both edges.
  BitMatrix edge(64, 40);
  for (int y = 0; y < 40; ++y)
    for (int x : {0, 1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 55, 57, 58, 59, 61, 63}) edge.set(x, y);
  images.push_back(std::move(edge));
  images.push_back(symbol(1));
  // Finder patterns tiled so that neighbours share their outer ring: windows that overlap an
  // accepted one match as well, and only the walk's skip after a candidate keeps them out.
  BitMatrix tiled(3 * 37, 3 * 25);
  for (int y = 0; y < tiled.Height(); ++y)
    for (int x = 0; x < tiled.Width(); ++x) {
      const int a = (x / 3) % 6, b = (y / 3) % 6;
      if (a == 0 || b == 0 || (a >= 2 && a <= 4 && b >= 2 && b <= 4)) tiled.set(x, y);
    }
  images.push_back(std::move(tiled));
  for (std::size_t n = 0; n < images.size(); ++n)
    for (int rowStep : {1, 2, 3}) {
      const auto runWalk = FallbackDetector(images[n]).candidates(rowStep);
      auto pixelWalk = ExposedFinder(images[n]).everyCandidate(rowStep);
      std::stable_sort(pixelWalk.begin(), pixelWalk.end(),
                       [](const auto& a, const auto& b) { return a.Count() > b.Count(); });
      if (pixelWalk.size() > FallbackDetector::MAX_CANDIDATES)
        pixelWalk.resize(FallbackDetector::MAX_CANDIDATES, pixelWalk.front());
      ASSERT_EQ(runWalk.size(), pixelWalk.size()) << "image " << n << ", row step " << rowStep;
      for (std::size_t k = 0; k < runWalk.size(); ++k) {
        EXPECT_EQ(runWalk[k].X(), pixelWalk[k].X()) << "image " << n << ", candidate " << k;
        EXPECT_EQ(runWalk[k].Y(), pixelWalk[k].Y()) << "image " << n << ", candidate " << k;
        EXPECT_EQ(runWalk[k].Count(), pixelWalk[k].Count()) << "image " << n << ", candidate " << k;
        EXPECT_EQ(runWalk[k].EstimatedModuleSize(), pixelWalk[k].EstimatedModuleSize());
      }
    }
}

// The fallback samples grids only for triples with a timing pattern between the finder patterns:
// a symbol's own triple has one (also at 2 pixels per module and turned over), three finder
// patterns on an empty page or over blotches of random sizes (as texture binarizes) have none.
TEST(DetectorTest, FallbackSamplesOnlyTriplesWithATimingPattern) {
  auto firstTriple = [](const BitMatrix& image) {
    FallbackDetector fallback(image);
    const auto triples = FallbackDetector::rankTriples(fallback.candidates(1), 1);
    EXPECT_EQ(triples.size(), 1u);
    return triples.empty() ? false : fallback.timingPatternSeen(triples[0]);
  };
  for (int version : {1, 4, 10})
    for (int scale : {2, 3, 5}) {
      EXPECT_TRUE(firstTriple(imageOf(symbol(version), scale)))
          << "version " << version << ", scale " << scale;
      EXPECT_TRUE(firstTriple(imageOf(symbol(version), scale, true))) << "version " << version << " mirrored";
    }
  std::mt19937 random(9);
  for (int version : {2, 6}) {
    const BitMatrix modules = symbol(version);
    const int n = modules.Width();
    BitMatrix finders(n), scrambled(n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const bool inFinder = (x < 8 && y < 8) || (x >= n - 8 && y < 8) || (x < 8 && y >= n - 8);
        if (inFinder && modules.get(x, y)) finders.set(x, y);
        if (inFinder && modules.get(x, y)) scrambled.set(x, y);
      }
    // Squares of 1 to 6 modules, dark or light, laid over everything but the finder patterns.
    for (int k = 0; k < n * n / 4; ++k) {
      const int side = 1 + static_cast<int>(random() % 6);
      const int left = static_cast<int>(random() % static_cast<unsigned>(n)),
                top = static_cast<int>(random() % static_cast<unsigned>(n));
      const bool dark = random() % 2 == 0;
      for (int y = top; y < std::min(n, top + side); ++y)
        for (int x = left; x < std::min(n, left + side); ++x) {
          const bool inFinder = (x < 8 && y < 8) || (x >= n - 8 && y < 8) || (x < 8 && y >= n - 8);
          if (!inFinder) dark ? scrambled.set(x, y) : scrambled.unset(x, y);
        }
    }
    EXPECT_FALSE(firstTriple(imageOf(finders, 3))) << "version " << version << ", finder patterns alone";
    EXPECT_FALSE(firstTriple(imageOf(scrambled, 3))) << "version " << version << ", blotches";
  }
}

// scanRow takes a row a run at a time; whatever the caller answers (accept, refuse, leave the
// row), it must offer the same windows at the same columns as the pixel walk, or the finder
// search would find other centres than before. Rows of symbols, of noise that starts and ends
// dark or light, of bars cut by the right edge, and of widths around the 32-bit words.
TEST(DetectorTest, RunWalkOffersTheWindowsOfThePixelWalk) {
  std::vector<BitMatrix> images;
  images.push_back(imageOf(symbol(2), 3));
  images.push_back(imageOf(symbol(7), 1));
  std::mt19937 random(11);
  for (int width : {1, 31, 32, 33, 64, 95, 157})
    for (int density : {2, 3, 5}) {
      BitMatrix noise(width, 23);
      for (int y = 0; y < noise.Height(); ++y)
        for (int x = 0; x < noise.Width(); ++x)
          if (random() % density == 0) noise.set(x, y);
      images.push_back(std::move(noise));
    }
  BitMatrix bars(96, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 96; ++x)
      if ((x / (1 + y)) % 4 != 1) bars.set(x, y);  // mostly dark, to the last column
  images.push_back(std::move(bars));
  using RowScan = ExposedFinder::RowScan;
  struct Offer {
    std::array<int, 5> runs;
    int j;
    bool operator==(const Offer&) const = default;
  };
  for (std::size_t n = 0; n < images.size(); ++n)
    for (int policy = 0; policy < 3; ++policy) {
      // Accept every window, refuse every one, or answer by the column (leaving some rows early).
      auto answer = [policy](const std::array<int, 5>&, int j) {
        if (policy == 0) return RowScan::Accepted;
        if (policy == 1) return RowScan::Rejected;
        return j % 7 == 0 ? RowScan::EndRow : j % 2 == 0 ? RowScan::Accepted : RowScan::Rejected;
      };
      ExposedFinder finder(images[n]);
      for (int i = 0; i < images[n].Height(); ++i) {
        std::vector<Offer> byRuns, byPixels;
        finder.scanRow(i, [&](const std::array<int, 5>& runs, int j) {
          byRuns.push_back({runs, j});
          return answer(runs, j);
        });
        finder.pixelWalk(i, [&](const std::array<int, 5>& runs, int j) {
          byPixels.push_back({runs, j});
          return answer(runs, j);
        });
        ASSERT_EQ(byRuns, byPixels) << "image " << n << ", row " << i << ", policy " << policy;
      }
    }
}

// Turned by 45 degrees, a row crosses each finder pattern on a diagonal and its runs are 1.4
// times a module: the finder patterns' own module size gives a dimension far too small, and the
// run along the lines between the centres may land between two dimensions, which the standard
// sampling refuses. The fallback tries the dimensions around that run's size too, and decodes.
TEST(DetectorTest, FallbackReadsSymbolsTurnedByHalfARightAngle) {
  for (int version : {6, 15, 22})
    for (double angle : {45.0, 225.0}) {
      const BitMatrix modules = symbol(version, "turned " + std::to_string(version));
      const Testing::GreyImage turned = Testing::rotateImage(Testing::renderMatrix(modules, 4, 4), angle);
      HybridBinarizer binarizer(
          std::make_shared<RGBLuminanceSource>(turned.pixels, turned.width, turned.height, true));
      const auto image = binarizer.BlackMatrix();
      ASSERT_TRUE(image);
      FallbackDetector fallback(*image);
      Decoder decoder;
      std::string text;
      fallback.detect(fallback.candidates(1), 8, [&](const Common::DetectorResult& grid) {
        auto decoded = decoder.decode(*grid.Bits(), nullptr);
        if (decoded) text = decoded->Text().value_or("");
        return decoded != nullptr;
      });
      EXPECT_EQ(text, "turned " + std::to_string(version)) << "version " << version << " at " << angle;
    }
}

// The fallback decodes only grids whose header reads (as sampled or mirrored): the format word,
// and from version 7 on the version word. On a symbol's own grid it reads, also mirrored; with both
// format copies inked over it does not, nor at version 7 with both version blocks inked over.
TEST(DetectorTest, FallbackChecksTheHeaderOfAGridBeforeSamplingIt) {
  std::mt19937 random(3);
  // `modules` with `spots` set to the first random pattern that leaves no header readable,
  // checked on the grid itself as the decoder reads it.
  auto inkedOver = [&](const BitMatrix& modules, const std::vector<std::pair<int, int>>& spots) {
    auto headerReads = [](BitMatrix grid) {
      auto parser = BitMatrixParser::createBitMatrixParser(grid);
      if (!parser) return false;
      for (const bool mirrored : {false, true}) {
        parser->setMirror(mirrored);
        if (parser->readVersion() != nullptr && parser->readFormatInformation()) return true;
      }
      return false;
    };
    BitMatrix inked = modules;
    do
      for (const auto& [x, y] : spots) random() % 2 == 0 ? inked.set(x, y) : inked.unset(x, y);
    while (headerReads(inked));
    return inked;
  };
  // The header check on the grid the fallback finds for the image's best triple.
  auto headerReadable = [](const BitMatrix& image) {
    FallbackDetector fallback(image);
    const auto triples = FallbackDetector::rankTriples(fallback.candidates(1), 1);
    EXPECT_EQ(triples.size(), 1u);
    if (triples.empty()) return false;
    const auto place = fallback.gridPlace(triples[0]);
    EXPECT_TRUE(place);
    return place && fallback.headerReadable(*place);
  };
  for (int version : {2, 7, 12}) {
    const BitMatrix modules = symbol(version);
    const int n = modules.Width();
    EXPECT_TRUE(headerReadable(imageOf(modules, 3))) << version;
    EXPECT_TRUE(headerReadable(imageOf(modules, 3, true))) << version << " mirrored";
    std::vector<std::pair<int, int>> format;
    for (int k = 0; k < 9; ++k) {
      if (k != 6) format.insert(format.end(), {{k, 8}, {8, k}});  // beside the top-left finder
      if (k < 8) format.insert(format.end(), {{n - 1 - k, 8}, {8, n - 1 - k}});
    }
    const BitMatrix noFormat = inkedOver(modules, format);
    EXPECT_FALSE(headerReadable(imageOf(noFormat, 3))) << version;
    EXPECT_FALSE(headerReadable(imageOf(noFormat, 3, true))) << version << " mirrored";
    if (version >= 7) {
      std::vector<std::pair<int, int>> versionBlocks;
      for (int a = 0; a < 6; ++a)
        for (int b = n - 11; b < n - 8; ++b) versionBlocks.insert(versionBlocks.end(), {{b, a}, {a, b}});
      EXPECT_FALSE(headerReadable(imageOf(inkedOver(modules, versionBlocks), 3))) << version;
    }
  }
}

TEST(DetectorTest, ModulesAreReadFromTheSecondImageWhenOneIsGiven) {
  // Two symbols of one version: their finder and alignment patterns lie at the same places, their
  // data differ. Patterns found in the first and modules read from the second give the second.
  const BitMatrix first = symbol(5, "patterns found here");
  const BitMatrix second = symbol(5, "modules read here!!");
  ASSERT_EQ(first.Width(), second.Width());
  const BitMatrix patterns = imageOf(first, 3);
  const BitMatrix modules = imageOf(second, 3);
  auto textOf = [](const std::shared_ptr<Common::DetectorResult>& grid) {
    Decoder decoder;
    if (!grid) return std::string("no grid");
    const auto decoded = decoder.decode(*grid->Bits());
    return decoded && decoded->Text() ? *decoded->Text() : std::string("no text");
  };
  Detector plain(patterns);
  EXPECT_EQ(textOf(plain.detect()), "patterns found here");
  Detector detector(patterns);
  detector.readModulesFrom(modules);
  EXPECT_EQ(textOf(detector.detect()), "modules read here!!");

  // The fallback checks the header where it reads the modules: the second symbol with its format
  // words inked over until neither copy reads has none.
  FallbackDetector fallback(patterns);
  const auto triples = FallbackDetector::rankTriples(fallback.candidates(1), 1);
  ASSERT_EQ(triples.size(), 1u);
  const auto place = fallback.gridPlace(triples[0]);
  ASSERT_TRUE(place);
  EXPECT_TRUE(fallback.headerReadable(*place));
  const int n = second.Width();
  BitMatrix noFormat = second;
  std::mt19937 random(5);
  for (bool readable = true; readable;) {
    for (int k = 0; k < 9; ++k) {
      if (k == 6) continue;  // the timing pattern
      for (const auto& [x, y] :
           {std::pair{k, 8}, std::pair{8, k}, std::pair{n - 1 - k, 8}, std::pair{8, n - 1 - k}})
        if (x != n - 9 && y != n - 9) random() % 2 == 0 ? noFormat.set(x, y) : noFormat.unset(x, y);
    }
    auto parser = BitMatrixParser::createBitMatrixParser(noFormat);
    readable = parser && parser->readFormatInformation().has_value();
    if (parser && !readable) {
      parser->setMirror(true);
      readable = parser->readFormatInformation().has_value();
    }
  }
  const BitMatrix withoutFormat = imageOf(noFormat, 3);
  fallback.readModulesFrom(withoutFormat);
  EXPECT_FALSE(fallback.headerReadable(*place));

  // A second image of another size is refused, and the first stays the one read.
  for (const auto& [w, h] : {std::pair{patterns.Width() + 1, patterns.Height()},
                             std::pair{patterns.Width(), patterns.Height() - 1}}) {
    Detector refusing(patterns);
    Testing::expectArgumentError([&] { refusing.readModulesFrom(BitMatrix(w, h)); },
                                 "The module image must have the size of the image.", "matrix");
    EXPECT_EQ(textOf(refusing.detect()), "patterns found here");
  }
}

}  // namespace
}  // namespace Kodrin::QrCode::Internal
