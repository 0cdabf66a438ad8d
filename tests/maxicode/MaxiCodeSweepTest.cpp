// The MaxiCode reader over a sweep of degraded images of zint's and bwip-js's drawings (modes 2
// to 5, structured carrier messages among them) found by the bull's-eye search in general images:
// sizes, fractional scales, turns every 15 degrees, perspective, blur, noise, JPEG, low contrast,
// inversion, busy and plain pages and three symbols on a page. No peer reads MaxiCode here, so
// each cell is held to the share we measured, and a wrong text fails at once.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "support/ImageOps.h"
#include "support/ReadSweep.h"
#include "support/ZintImage.h"

namespace Kodrin::Testing {
namespace {

const std::string GS = "\x1d";
const std::string RS = "\x1e";

// A drawing of a whole symbol (30 modules across, hexagon rows interlocked) resampled to
// `pixelsPerModule`, with three modules of quiet zone.
SweepSymbol symbolOf(std::string name, std::string text, GreyImage drawing) {
  auto shared = std::make_shared<GreyImage>(std::move(drawing));
  return {std::move(name), std::move(text), [shared](double ppm) {
            const double drawn = shared->width / 30.0;
            return withMargin(resampled(*shared, ppm / drawn), static_cast<int>(std::lround(3 * ppm)));
          }};
}

const std::vector<SweepSymbol>& symbols() {
  static const std::vector<SweepSymbol> list = [] {
    struct Zint {
      ZintJob job;
      std::string text;
    };
    const std::vector<Zint> zint = {
        {{"MAXICODE", "Ship to 634 Alpha Dr", {"--mode=2", "--primary=152382802840001"}, 3},
         "152382802" + GS + "840" + GS + "001" + GS + "Ship to 634 Alpha Dr"},
        {{"MAXICODE",
          "[)>\\R01\\G96123456\\G1Z00004951\\GUPSN\\G06X610\\G159\\G1/1\\GY\\GPA\\R\\E",
          {"--mode=2", "--primary=152382802840001", "--esc"},
          3},
         "[)>" + RS + "01" + GS + "96152382802" + GS + "840" + GS + "001" + GS + "123456" + GS +
             "1Z00004951" + GS + "UPSN" + GS + "06X610" + GS + "159" + GS + "1/1" + GS + "Y" + GS + "PA" +
             RS + "\x04"},
        {{"MAXICODE", "Parcel 7", {"--mode=3", "--primary=ZK4VR7826001"}, 3},
         "ZK4VR7" + GS + "826" + GS + "001" + GS + "Parcel 7"},
        {{"MAXICODE", "Box 12 of 40, handle with care", {"--mode=3", "--primary=B1050 056999"}, 3},
         "B1050 " + GS + "056" + GS + "999" + GS + "Box 12 of 40, handle with care"},
        {{"MAXICODE", "Standard symbol, mode 4: 0123456789 abc XYZ !?", {"--mode=4"}, 3},
         "Standard symbol, mode 4: 0123456789 abc XYZ !?"},
        {{"MAXICODE", "123456789012345678901234567890 numbers", {"--mode=4"}, 3},
         "123456789012345678901234567890 numbers"},
        {{"MAXICODE", std::string(93, 'M'), {"--mode=4"}, 3}, std::string(93, 'M')},
        {{"MAXICODE",
          "Enhanced error correction in mode 5, a long secondary message of 70 ch",
          {"--mode=5"},
          3},
         "Enhanced error correction in mode 5, a long secondary message of 70 ch"},
    };
    std::vector<ZintJob> jobs;
    for (const auto& z : zint) jobs.push_back(z.job);
    const auto drawn = zintImages(jobs);
    std::vector<SweepSymbol> v;
    for (std::size_t i = 0; i < zint.size(); ++i)
      v.push_back(symbolOf("zint-" + std::to_string(i), zint[i].text, drawn[i]));

    struct Bwip {
      BwipJob job;
      std::string text;
    };
    const std::vector<Bwip> bwip = {
        {{"maxicode", "Mode four from bwip-js", {{"mode", "4"}}, 6}, "Mode four from bwip-js"},
        {{"maxicode", "Mode five from bwip-js", {{"mode", "5"}}, 6}, "Mode five from bwip-js"},
        {{"maxicode",
          "[)>^03001^02996152382802^029840^029001^0291Z00004951^029UPSN^02906X610^029159^0291234567^0291/"
          "1^029^029Y^029634 ALPHA DR^029PITTSBURGH^029PA^030^004",
          {{"mode", "2"}, {"parse", ""}},
          6},
         "[)>" + RS + "01" + GS + "96152382802" + GS + "840" + GS + "001" + GS + "1Z00004951" + GS + "UPSN" +
             GS + "06X610" + GS + "159" + GS + "1234567" + GS + "1/1" + GS + GS + "Y" + GS + "634 ALPHA DR" +
             GS + "PITTSBURGH" + GS + "PA" + RS + "\x04"},
        {{"maxicode", "[)>^03001^02996B1050 ^029056^029999^029Parcel", {{"mode", "3"}, {"parse", ""}}, 6},
         "[)>" + RS + "01" + GS + "96B1050 " + GS + "056" + GS + "999" + GS + "Parcel"},
    };
    std::vector<BwipJob> bwipJobs;
    for (const auto& b : bwip) bwipJobs.push_back(b.job);
    const auto bwipDrawn = bwipRenderAll(bwipJobs);
    for (std::size_t i = 0; i < bwip.size(); ++i) {
      if (!bwipDrawn[i]) throw std::runtime_error("bwip-js refused MaxiCode job " + std::to_string(i));
      v.push_back(symbolOf("bwip-" + std::to_string(i), bwip[i].text, *bwipDrawn[i]));
    }
    return v;
  }();
  return list;
}

// The least count read per cell (with TRY_HARDER where the default read missed), as measured.
const std::map<std::string, int> MEASURED = {
    {"clean 2 px/module", 12},
    {"clean 3 px/module", 12},
    {"clean 4 px/module", 12},
    {"clean 5 px/module", 12},
    {"clean 6 px/module", 12},
    {"clean 7 px/module", 12},
    {"clean 8 px/module", 12},
    {"clean 10 px/module", 12},
    {"clean 12 px/module", 12},
    {"scale 3.5 px/module", 6},
    {"scale 4.5 px/module", 6},
    {"scale 5.5 px/module", 6},
    {"scale 7.3 px/module", 6},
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
    {"perspective strong", 2},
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

// The least count read by default (no TRY_HARDER) where that differs from the above: symbols of
// a few pixels per module read by a closer look at their bull's-eye, as measured.
const std::map<std::string, int> MEASURED_DEFAULT = {
    {"clean 2 px/module", 4},
    {"clean 3 px/module", 3},
    {"clean 4 px/module", 12},
    {"scale 3.5 px/module", 6},
};

TEST(MaxiCodeSweepTest, DegradedPeerSymbols) {
  SweepPlan plan;
  plan.basePixelsPerModule = 6;
  plan.cleanSizes = {2, 3, 4, 5, 6, 7, 8, 10, 12};
  plan.fractionalSizes = {3.5, 4.5, 5.5, 7.3};
  const auto cells = sweepCells(symbols(), plan);
  const auto tallies = runSweep("MaxiCode (zint and bwip-js drawings, located)", symbols(), cells,
                                readerFor({BarcodeFormat::MAXICODE}));
  for (const auto& t : tallies) {
    EXPECT_EQ(t.wrong, 0) << t.cell;
    const auto least = MEASURED.find(t.cell);
    if (least != MEASURED.end()) {
      EXPECT_GE(t.thorough, least->second) << t.cell << " missed:" << t.missed;
    }
    const auto leastDefault = MEASURED_DEFAULT.find(t.cell);
    if (leastDefault != MEASURED_DEFAULT.end()) {
      EXPECT_GE(t.fast, leastDefault->second) << t.cell << ", by default";
    }
  }
}

}  // namespace
}  // namespace Kodrin::Testing
