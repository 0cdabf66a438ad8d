// The Aztec reader over a sweep of degraded images of zint's and bwip-js's symbols (compact and
// full range, 1-32 layers, and Aztec runes): sizes of 1-8 pixels per module and fractional ones,
// turns every 15 degrees, perspective, blur, noise, JPEG, low contrast, inversion, busy and plain
// pages and three symbols on a page. No peer reads Aztec here, so each cell is held to the share
// we measured: a cell that reads fewer symbols than that is a regression, and a wrong text
// fails at once.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "aztec/AztecTestSupport.h"
#include "support/ImageDegradation.h"
#include "support/ReadSweep.h"

namespace Kodrin::Testing {
namespace {

// The grid drawn at `pixelsPerModule` with 3 modules of quiet zone: whole sizes pixel-exact,
// fractional ones by bilinear sampling (edges fall between pixels and turn grey).
GreyImage drawGrid(const BitMatrix& grid, double pixelsPerModule) {
  constexpr int QUIET = 3;
  const double rounded = std::round(pixelsPerModule);
  if (std::abs(pixelsPerModule - rounded) < 1e-9) return renderMatrix(grid, static_cast<int>(rounded), QUIET);
  const GreyImage one = renderMatrix(grid, 1, QUIET);
  const double size = one.width * pixelsPerModule;
  const int canvas = static_cast<int>(std::ceil(size));
  return warpImage(one, {Point2{0, 0}, Point2{size, 0}, Point2{size, size}, Point2{0, size}}, canvas, canvas);
}

// A bwip-js drawing at one pixel per module as a module grid.
BitMatrix gridOf(const GreyImage& image) {
  BitMatrix grid(image.width, image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.pixels[static_cast<std::size_t>(y * image.width + x)] < 128) grid.set(x, y);
  return grid;
}

SweepSymbol symbolOf(std::string name, std::string text, BitMatrix grid) {
  auto shared = std::make_shared<BitMatrix>(std::move(grid));
  return {std::move(name), std::move(text), [shared](double ppm) { return drawGrid(*shared, ppm); }};
}

// zint's symbols of all 36 sizes and bwip-js's of every compact size and a spread of full ones,
// about half full, made once.
const std::vector<SweepSymbol>& symbols() {
  static const std::vector<SweepSymbol> list = [] {
    std::vector<SweepSymbol> v;
    for (int vers = 1; vers <= 36; ++vers) {
      const bool compact = vers <= 4;
      std::string text = fillText(compact, compact ? vers : vers - 4);
      BitMatrix grid = zintAztec(text, {"--vers=" + std::to_string(vers)});
      v.push_back(symbolOf("zint-" + std::to_string(vers), std::move(text), std::move(grid)));
    }
    std::vector<BwipJob> jobs;
    std::vector<std::string> texts;
    for (int layers : {1, 2, 3, 4, 1, 3, 6, 9, 14, 20, 27, 32}) {
      const bool compact = jobs.size() < 4;
      std::string text = fillText(compact, layers);
      text.resize(text.size() / 2 + 1);
      jobs.push_back({"azteccode",
                      text,
                      {{"format", compact ? "compact" : "full"}, {"layers", std::to_string(layers)}},
                      1});
      texts.push_back(std::move(text));
    }
    const auto drawn = bwipRenderAll(jobs);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      if (!drawn[i]) throw std::runtime_error("bwip-js refused Aztec job " + std::to_string(i));
      v.push_back(symbolOf(std::string("bwip-") + (i < 4 ? "c" : "f") + jobs[i].options[1].second, texts[i],
                           gridOf(*drawn[i])));
    }
    return v;
  }();
  return list;
}

// Aztec runes (11 x 11 modules, one byte in the mode message) from zint and bwip-js; their
// text is the byte in decimal.
const std::vector<SweepSymbol>& runes() {
  static const std::vector<SweepSymbol> list = [] {
    std::vector<SweepSymbol> v;
    for (int value : {0, 7, 25, 64, 128, 200, 255})
      v.push_back(symbolOf("zint-rune-" + std::to_string(value), std::to_string(value),
                           zintAztec(std::to_string(value), {}, "AZRUNE")));
    std::vector<BwipJob> jobs;
    for (int value : {42, 137, 254}) jobs.push_back({"aztecrune", std::to_string(value), {}, 1});
    const auto drawn = bwipRenderAll(jobs);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      if (!drawn[i]) throw std::runtime_error("bwip-js refused rune " + jobs[i].text);
      v.push_back(symbolOf("bwip-rune-" + jobs[i].text, jobs[i].text, gridOf(*drawn[i])));
    }
    return v;
  }();
  return list;
}

// The least count read per cell (with TRY_HARDER where the default read missed), as measured.
const std::map<std::string, int> MEASURED = {
    {"clean 1 px/module", 48},
    {"clean 2 px/module", 48},
    {"clean 3 px/module", 48},
    {"clean 4 px/module", 48},
    {"clean 5 px/module", 48},
    {"clean 6 px/module", 48},
    {"clean 7 px/module", 48},
    {"clean 8 px/module", 48},
    {"scale 1.5 px/module", 5},
    {"scale 2.5 px/module", 6},
    {"scale 3.3 px/module", 6},
    {"rotation 0", 3},
    {"rotation 15", 3},
    {"rotation 30", 3},
    {"rotation 45", 3},
    {"rotation 60", 3},
    {"rotation 75", 3},
    {"rotation 90", 3},
    {"rotation 105", 3},
    {"rotation 120", 3},
    {"rotation 135", 3},
    {"rotation 150", 3},
    {"rotation 165", 3},
    {"rotation 180", 3},
    {"rotation 195", 3},
    {"rotation 210", 3},
    {"rotation 225", 3},
    {"rotation 240", 3},
    {"rotation 255", 3},
    {"rotation 270", 3},
    {"rotation 285", 3},
    {"rotation 300", 3},
    {"rotation 315", 3},
    {"rotation 330", 3},
    {"rotation 345", 3},
    {"perspective mild", 6},
    {"perspective strong", 6},
    {"blur sigma 0.5", 6},
    {"blur sigma 1.0", 6},
    {"blur sigma 1.5", 6},
    {"noise +-60", 6},
    {"gaussian noise sigma 25", 6},
    {"jpeg q10", 6},
    {"jpeg q20", 6},
    {"jpeg q30", 6},
    {"low contrast 110-160", 6},
    {"inverted", 6},
    {"textured page", 6},
    {"shifted on page", 6},
    {"three on one page", 18},
};

TEST(AztecSweepTest, DegradedPeerSymbols) {
  SweepPlan plan;
  plan.basePixelsPerModule = 4;
  const auto cells = sweepCells(symbols(), plan);
  const auto tallies =
      runSweep("Aztec (zint and bwip-js symbols)", symbols(), cells, readerFor({BarcodeFormat::AZTEC}));
  for (const auto& t : tallies) {
    EXPECT_EQ(t.wrong, 0) << t.cell;
    const auto least = MEASURED.find(t.cell);
    if (least != MEASURED.end()) {
      EXPECT_GE(t.thorough, least->second) << t.cell << " missed:" << t.missed;
    }
  }
}

}  // namespace
}  // namespace Kodrin::Testing

namespace Kodrin::Testing {
namespace {

// The least count of runes read per cell, as measured.
const std::map<std::string, int> MEASURED_RUNES = {
    {"clean 1 px/module", 10},
    {"clean 2 px/module", 10},
    {"clean 3 px/module", 10},
    {"clean 4 px/module", 10},
    {"clean 5 px/module", 10},
    {"clean 6 px/module", 10},
    {"clean 7 px/module", 10},
    {"clean 8 px/module", 10},
    {"scale 1.5 px/module", 4},
    {"scale 2.5 px/module", 5},
    {"scale 3.3 px/module", 5},
    {"rotation 0", 2},
    {"rotation 15", 2},
    {"rotation 30", 2},
    {"rotation 45", 2},
    {"rotation 60", 2},
    {"rotation 75", 2},
    {"rotation 90", 2},
    {"rotation 105", 2},
    {"rotation 120", 2},
    {"rotation 135", 2},
    {"rotation 150", 2},
    {"rotation 165", 2},
    {"rotation 180", 2},
    {"rotation 195", 2},
    {"rotation 210", 2},
    {"rotation 225", 2},
    {"rotation 240", 2},
    {"rotation 255", 2},
    {"rotation 270", 2},
    {"rotation 285", 2},
    {"rotation 300", 2},
    {"rotation 315", 2},
    {"rotation 330", 2},
    {"rotation 345", 2},
    {"perspective mild", 5},
    {"perspective strong", 5},
    {"blur sigma 0.5", 5},
    {"blur sigma 1.0", 5},
    {"blur sigma 1.5", 5},
    {"noise +-60", 5},
    {"gaussian noise sigma 25", 5},
    {"jpeg q10", 5},
    {"jpeg q20", 5},
    {"jpeg q30", 5},
    {"low contrast 110-160", 0},
    {"inverted", 5},
    {"textured page", 5},
    {"shifted on page", 5},
    {"three on one page", 15},
};

TEST(AztecSweepTest, DegradedRunes) {
  for (const auto& rune : runes()) ASSERT_EQ(rune.draw(1).width, 11 + 6) << rune.name;
  SweepPlan plan;
  plan.basePixelsPerModule = 4;
  plan.perCell = 5;
  plan.perRotation = 2;
  const auto cells = sweepCells(runes(), plan);
  const auto tallies =
      runSweep("Aztec runes (zint and bwip-js)", runes(), cells, readerFor({BarcodeFormat::AZTEC}));
  for (const auto& t : tallies) {
    EXPECT_EQ(t.wrong, 0) << t.cell;
    const auto least = MEASURED_RUNES.find(t.cell);
    if (least != MEASURED_RUNES.end()) {
      EXPECT_GE(t.thorough, least->second) << t.cell << " missed:" << t.missed;
    }
  }
}

}  // namespace
}  // namespace Kodrin::Testing
