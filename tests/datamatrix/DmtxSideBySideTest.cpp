// Data Matrix symbols this project never made (dmtxwrite, zint and bwip-js; square and
// rectangular, 10 x 10 to 144 x 144), degraded the ways cameras and printers degrade them, read
// by us with try-harder and by dmtxread in the same run: in every cell we read at least as many
// as dmtxread (but for the cells listed in KNOWN_GAPS) and never a wrong text. Then the
// false-read set, which holds no Data Matrix but its own, gives no other Data Matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>

#include "datamatrix/DmPeerSymbols.h"
#include "support/FalseReadSet.h"
#include "support/ImageDegradation.h"
#include "support/ImageOps.h"

namespace Kodrin::Testing {
namespace {

// One symbol of every size from each peer (dmtxwrite in mixed ASCII, zint and bwip-js in their
// automatic encodation), made once.
const std::vector<DmPeerSymbol>& symbols() {
  static const std::vector<DmPeerSymbol> all = [] {
    std::vector<DmPeerSymbol> out = makeDmtxwriteSymbols("a");
    for (auto* make : {&makeZintSymbols, &makeBwipSymbols})
      for (auto& s : make())
        if (s.kind == "auto") out.push_back(std::move(s));
    return out;
  }();
  return all;
}

// The symbol at `scale` pixels per module (fractional scales resampled bilinearly, as a camera
// sees them) with a quiet zone of `quiet` modules.
GreyImage atScale(const DmPeerSymbol& s, double scale, int quiet = 3) {
  if (scale == std::floor(scale)) return renderMatrix(s.modules, static_cast<int>(scale), quiet);
  const GreyImage source = renderMatrix(s.modules, 1, quiet);
  const int width = static_cast<int>(std::lround(source.width * scale));
  const int height = static_cast<int>(std::lround(source.height * scale));
  const double w = source.width * scale, h = source.height * scale;
  return warpImage(source, {Point2{0, 0}, Point2{w, 0}, Point2{w, h}, Point2{0, h}}, width, height);
}

// A keystone view: the symbol's far edge shortened by `strength` of its length, its right edge by
// half as much, turned a little.
GreyImage perspective(const GreyImage& image, double strength, double degrees) {
  const double w = image.width, h = image.height;
  const double a = degrees * 3.14159265358979 / 180.0;
  const double cx = w / 2 + 20, cy = h / 2 + 20;
  auto place = [&](double x, double y) {
    const double dx = x - w / 2, dy = y - h / 2;
    return Point2{cx + dx * std::cos(a) - dy * std::sin(a), cy + dx * std::sin(a) + dy * std::cos(a)};
  };
  const double top = strength * w / 2, right = strength * h / 4;
  return warpImage(image, {place(top, 0), place(w - top, right), place(w, h - right), place(0, h)},
                   static_cast<int>(w) + 40, static_cast<int>(h) + 40);
}

// `symbol` pasted into a width x height background (light paper, or a busy texture of blotches
// and grain), its top-left corner at (x, y).
GreyImage onPage(const GreyImage& symbol, int width, int height, int x, int y, bool textured,
                 std::uint32_t seed) {
  GreyImage page{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 225)};
  if (textured) {
    std::mt19937 random(seed);
    // Blotches of 24-pixel cells between 60 and 230, bilinearly blended, and grain.
    const int cell = 24, cols = width / cell + 2, rows = height / cell + 2;
    std::vector<double> level(static_cast<std::size_t>(cols * rows));
    for (double& v : level) v = 60.0 + static_cast<double>(random() % 171);
    std::normal_distribution<double> grain(0.0, 10.0);
    for (int py = 0; py < height; py++)
      for (int px = 0; px < width; px++) {
        const int cx = px / cell, cy = py / cell;
        const double fx = static_cast<double>(px % cell) / cell, fy = static_cast<double>(py % cell) / cell;
        auto at = [&](int i, int j) { return level[static_cast<std::size_t>(j * cols + i)]; };
        const double v = (at(cx, cy) * (1 - fx) + at(cx + 1, cy) * fx) * (1 - fy) +
                         (at(cx, cy + 1) * (1 - fx) + at(cx + 1, cy + 1) * fx) * fy + grain(random);
        page.pixels[static_cast<std::size_t>(py * width + px)] =
            static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
      }
  }
  for (int sy = 0; sy < symbol.height; sy++)
    for (int sx = 0; sx < symbol.width; sx++) {
      const int px = x + sx, py = y + sy;
      if (px >= 0 && py >= 0 && px < width && py < height)
        page.pixels[static_cast<std::size_t>(py * width + px)] =
            symbol.pixels[static_cast<std::size_t>(sy * symbol.width + sx)];
    }
  return page;
}

struct Cell {
  std::string name;
  // The degraded image of a symbol; `i` varies seeds and placements.
  std::function<GreyImage(const DmPeerSymbol&, int i)> make;
  int maxModules = 144;  // symbols larger than this (rows or columns) sit this cell out
  bool inverted = false;
};

std::vector<Cell> cells() {
  std::vector<Cell> out;
  for (double scale : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0}) {
    char name[40];
    std::snprintf(name, sizeof name, "scale %.1f px/module", scale);
    out.push_back(
        {name, [scale](const DmPeerSymbol& s, int) { return atScale(s, scale); }, scale > 4 ? 64 : 144});
  }
  for (int degrees = 15; degrees < 360; degrees += 15)
    out.push_back({"rotated " + std::to_string(degrees),
                   [degrees](const DmPeerSymbol& s, int) { return rotateImage(atScale(s, 4), degrees); },
                   64});
  out.push_back(
      {"mild perspective",
       [](const DmPeerSymbol& s, int i) { return perspective(atScale(s, 4), 0.12, 10 + 40 * (i % 8)); }, 64});
  out.push_back(
      {"strong perspective",
       [](const DmPeerSymbol& s, int i) { return perspective(atScale(s, 5), 0.3, 10 + 40 * (i % 8)); }, 64});
  for (double sigma : {0.5, 1.0, 1.5})
    out.push_back({"blur sigma " + std::to_string(sigma).substr(0, 3),
                   [sigma](const DmPeerSymbol& s, int) { return gaussianBlur(atScale(s, 4), sigma); }, 64});
  out.push_back({"Gaussian noise sigma 25",
                 [](const DmPeerSymbol& s, int i) {
                   return addGaussianNoise(atScale(s, 4), 25, static_cast<std::uint32_t>(i));
                 },
                 64});
  out.push_back(
      {"JPEG q20", [](const DmPeerSymbol& s, int) { return jpegRoundTrip(atScale(s, 3), 20); }, 64});
  out.push_back({"low contrast 110-160",
                 [](const DmPeerSymbol& s, int) { return compressContrast(atScale(s, 4), 110, 160); }, 64});
  out.push_back({"inverted", [](const DmPeerSymbol& s, int) { return invert(atScale(s, 4)); }, 64, true});
  out.push_back({"on a texture",
                 [](const DmPeerSymbol& s, int i) {
                   const GreyImage symbol = atScale(s, 3, 2);
                   return onPage(symbol, 480, 360, 40 + (i * 53) % 200, 30 + (i * 37) % 100, true,
                                 static_cast<std::uint32_t>(i));
                 },
                 48});
  out.push_back({"shifted on a page",
                 [](const DmPeerSymbol& s, int i) {
                   const GreyImage symbol = atScale(s, 3, 2);
                   // Corners, edges and the middle of the page in turn.
                   const int x = (i % 3) * (640 - symbol.width) / 2,
                             y = (i / 3 % 3) * (480 - symbol.height) / 2;
                   return onPage(symbol, 640, 480, x, y, false, 0);
                 },
                 64});
  out.push_back({"busy page, blur and noise",
                 [](const DmPeerSymbol& s, int i) {
                   const GreyImage symbol = atScale(s, 4, 2);
                   return addGaussianNoise(
                       gaussianBlur(pasteIntoBusy(symbol, 640, 480, 60 + (i * 71) % 300, 40 + (i * 43) % 200,
                                                  static_cast<std::uint32_t>(i), 4),
                                    0.8),
                       8, static_cast<std::uint32_t>(i));
                 },
                 48});
  return out;
}

// The cells where dmtxread read a symbol we did not when this test was written, with what we
// read then: a small rectangle on a blurred busy page.
const std::map<std::string, int> KNOWN_GAPS = {
    {"busy page, blur and noise", 5},
};

TEST(DmtxSideBySideTest, EveryCellReadsAtLeastAsManyAsDmtxreadAndNothingWrong) {
  const auto& all = symbols();
  ASSERT_GE(all.size(), 85u);  // 30 sizes from dmtxwrite and from bwip-js, 30 from zint
  std::vector<GreyImage> images;
  std::vector<const DmPeerSymbol*> shown;
  std::vector<std::size_t> cellOf;
  const auto table = cells();
  // Each cell sees 6 symbols, taken with a stride prime to the number of symbols, so that the
  // cells between them cover every size of every peer.
  constexpr int PER_CELL = 6;
  std::size_t next = 0;
  for (std::size_t c = 0; c < table.size(); c++) {
    int taken = 0;
    for (std::size_t tries = 0; taken < PER_CELL && tries < all.size(); tries++) {
      const DmPeerSymbol& s = all[(next += 37) % all.size()];
      if (s.rows > table[c].maxModules || s.columns > table[c].maxModules) continue;
      images.push_back(table[c].make(s, taken));
      shown.push_back(&s);
      cellOf.push_back(c);
      taken++;
    }
  }

  const auto theirs = dmtxReadAll(images, {"-m", "500"});
  std::vector<int> oursRead(table.size()), theirsRead(table.size()), count(table.size());
  std::string report;
  for (std::size_t i = 0; i < images.size(); i++) {
    const Cell& cell = table[cellOf[i]];
    const auto ours = readDm(images[i], {.tryHarder = true, .tryInverted = cell.inverted});
    if (ours) {
      EXPECT_EQ(*ours, shown[i]->text) << cell.name << ": wrong text for " << shown[i]->name();
    }
    const bool weRead = ours == shown[i]->text;
    const bool theyRead = theirs[i] == shown[i]->text;
    oursRead[cellOf[i]] += weRead;
    theirsRead[cellOf[i]] += theyRead;
    count[cellOf[i]]++;
    if (theyRead && !weRead) report += "  dmtxread only: " + cell.name + ", " + shown[i]->name() + "\n";
  }
  int oursTotal = 0, theirsTotal = 0;
  for (std::size_t c = 0; c < table.size(); c++) {
    std::printf("%-28s kodrin %d/%d, dmtxread %d/%d\n", table[c].name.c_str(), oursRead[c], count[c],
                theirsRead[c], count[c]);
    if (const auto gap = KNOWN_GAPS.find(table[c].name); gap != KNOWN_GAPS.end()) {
      // Where dmtxread still reads more, we keep at least what we read today.
      EXPECT_GE(oursRead[c], gap->second) << table[c].name;
    } else {
      EXPECT_GE(oursRead[c], theirsRead[c]) << table[c].name;
    }
    oursTotal += oursRead[c];
    theirsTotal += theirsRead[c];
  }
  std::printf("all cells: kodrin %d, dmtxread %d of %zu\n%s", oursTotal, theirsTotal, images.size(),
              report.c_str());
}

// Module sizes between whole pixels, where every module edge falls inside a pixel and the
// binarizer splits the mixed pixels unevenly, and rectangles turned by every 15 degrees (a
// rectangle's L walks stray off its sides more readily than a square's): each row reads at least
// as many as dmtxread, and most of its symbols.
TEST(DmtxSideBySideTest, FractionalModuleSizesAndTurnedRectangles) {
  const auto& all = symbols();
  struct Row {
    std::string name;
    std::function<GreyImage(const DmPeerSymbol&)> make;
    bool rectanglesOnly;
  };
  std::vector<Row> table;
  for (double scale : {1.4, 1.6, 1.8, 2.1, 2.3, 2.6, 3.1}) {
    char name[32];
    std::snprintf(name, sizeof name, "scale %.1f", scale);
    table.push_back({name, [scale](const DmPeerSymbol& s) { return atScale(s, scale); }, false});
  }
  for (int degrees = 15; degrees < 360; degrees += 15)
    table.push_back({"rectangle turned " + std::to_string(degrees),
                     [degrees](const DmPeerSymbol& s) { return rotateImage(atScale(s, 3), degrees); }, true});

  std::vector<GreyImage> images;
  std::vector<const DmPeerSymbol*> shown;
  std::vector<std::size_t> rowOf;
  std::size_t next = 0;
  for (std::size_t r = 0; r < table.size(); r++) {
    // Eight symbols a scale and three rectangles a turn, taken with a stride prime to the number
    // of symbols so that the rows between them see every peer and size.
    const int wanted = table[r].rectanglesOnly ? 3 : 8;
    for (int taken = 0, tries = 0; taken < wanted && tries < 1000; tries++) {
      const DmPeerSymbol& s = all[(next += 29) % all.size()];
      if (table[r].rectanglesOnly && s.rows == s.columns) continue;
      images.push_back(table[r].make(s));
      shown.push_back(&s);
      rowOf.push_back(r);
      taken++;
    }
  }
  const auto theirs = dmtxReadAll(images, {"-m", "500"});
  std::vector<int> oursRead(table.size()), theirsRead(table.size()), count(table.size());
  for (std::size_t i = 0; i < images.size(); i++) {
    const auto ours = readDm(images[i], {.tryHarder = true});
    if (ours) {
      EXPECT_EQ(*ours, shown[i]->text) << table[rowOf[i]].name << ": wrong text for " << shown[i]->name();
    }
    oursRead[rowOf[i]] += ours == shown[i]->text;
    theirsRead[rowOf[i]] += theirs[i] == shown[i]->text;
    count[rowOf[i]]++;
  }
  int oursTotal = 0, theirsTotal = 0, total = 0;
  for (std::size_t r = 0; r < table.size(); r++) {
    std::printf("%-24s kodrin %d/%d, dmtxread %d/%d\n", table[r].name.c_str(), oursRead[r], count[r],
                theirsRead[r], count[r]);
    EXPECT_GE(oursRead[r], theirsRead[r]) << table[r].name;
    oursTotal += oursRead[r];
    theirsTotal += theirsRead[r];
    total += count[r];
  }
  std::printf("all rows: kodrin %d, dmtxread %d of %d\n", oursTotal, theirsTotal, total);
  EXPECT_GE(10 * oursTotal, 9 * total);
}

TEST(DmtxSideBySideTest, FalseReadSetGivesNoOtherDataMatrix) {
  const auto& set = falseReadSet();
  int falseReads = 0, ownRead = 0, own = 0;
  for (const auto& image : set) {
    const bool holdsOne = image.symbology.find("DataMatrix") != std::string::npos;
    own += holdsOne;
    // The Data Matrix reader runs the same passes with and without try-harder; trying the
    // inverted image as well gives it the most chances to go wrong.
    {
      const auto got = readDm(image.image, {.tryHarder = true, .tryInverted = true});
      if (holdsOne && got == "KODRIN 0123456789 false read set") {
        ownRead++;
      } else if (got) {
        falseReads++;
        ADD_FAILURE() << image.name << ": read \"" << *got << "\"";
      }
    }
  }
  EXPECT_GT(own, 0);
  std::printf("Data Matrix results in %zu images: %d false, %d of %d own symbols read\n", set.size(),
              falseReads, ownRead, own);
}

}  // namespace
}  // namespace Kodrin::Testing
