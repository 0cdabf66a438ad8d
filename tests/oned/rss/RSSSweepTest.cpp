// RSS-14 (also truncated, stacked and stacked omnidirectional) and RSS Expanded (also stacked),
// drawn by zint and bwip-js with GS1 element strings, over the sweep of degraded images, side by
// side with zbar in one run: sizes, fractional scales, turns every 15 degrees, perspective, blur,
// noise, JPEG, low contrast, inversion, busy and plain pages and three symbols on a page. In
// every cell we must read at least as many as zbar, never a wrong text, and no fewer than we
// measured.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "support/ImageOps.h"
#include "support/ReadSweep.h"
#include "support/ZintImage.h"

namespace Kodrin::Testing {
namespace {

constexpr double DRAWN_PIXELS_PER_MODULE = 8;

SweepSymbol symbolOf(std::string name, std::string text, GreyImage drawing) {
  auto shared = std::make_shared<GreyImage>(std::move(drawing));
  return {std::move(name), std::move(text), [shared](double ppm) {
            return withMargin(resampled(*shared, ppm / DRAWN_PIXELS_PER_MODULE),
                              static_cast<int>(std::lround(10 * ppm)));
          }};
}

struct Case {
  const char* zintType;  // "" where only bwip-js draws it
  const char* zintData;
  const char* bwipEncoder;  // "" where only zint draws it
  const char* bwipText;
  std::vector<std::pair<std::string, std::string>> bwipOptions;
  const char* text;  // what we read
};

const std::vector<Case>& cases() {
  static const std::vector<Case> list = {
      {"DBAR_OMN", "0950110153000", "databaromni", "(01)09501101530003", {}, "09501101530003"},
      {"DBAR_OMN", "2001234567890", "databartruncated", "(01)20012345678909", {}, "20012345678909"},
      {"DBAR_STK", "0000000000001", "databarstacked", "(01)00000000000017", {}, "00000000000017"},
      {"DBAR_OMNSTK", "9999999999999", "databarstackedomni", "(01)99999999999997", {}, "99999999999997"},
      {"DBAR_EXP",
       "[01]98898765432106[3103]001750",
       "databarexpanded",
       "(01)98898765432106(3103)001750",
       {},
       "(01)98898765432106(3103)001750"},
      {"DBAR_EXP",
       "[01]98898765432106[3202]001750[17]100312",
       "databarexpanded",
       "(01)98898765432106(3203)001750(17)100312",
       {},
       "(01)98898765432106(3202)001750(17)100312"},
      {"DBAR_EXP", "[01]08898765432103[10]ABC123[21]X1", "", "", {}, "(01)08898765432103(10)ABC123(21)X1"},
      {"DBAR_EXP",
       "[10]12A-b/c![21]X*Y",
       "databarexpanded",
       "(10)ABC-123/xyz(21)12345",
       {{"dontlint", ""}},
       "(10)12A-b/c!(21)X*Y"},
      {"DBAR_EXPSTK",
       "[01]98898765432106[10]ABC123[11]991225",
       "databarexpandedstacked",
       "(01)98898765432106(10)ABC123(11)991225",
       {{"segments", "4"}},
       "(01)98898765432106(10)ABC123(11)991225"},
      {"",
       "",
       "databarexpandedstacked",
       "(01)08898765432103(3103)001750(10)LOT42",
       {{"segments", "2"}, {"dontlint", ""}},
       "(01)08898765432103(3103)001750(10)LOT42"},
  };
  return list;
}

const std::vector<SweepSymbol>& symbols() {
  static const std::vector<SweepSymbol> list = [] {
    std::vector<ZintJob> zintJobs;
    std::vector<std::string> zintTexts;
    std::vector<BwipJob> bwipJobs;
    std::vector<std::string> bwipTexts;
    for (const auto& c : cases()) {
      if (*c.zintType) {
        std::vector<std::string> args;
        if (std::string(c.zintType) == "DBAR_EXPSTK") args.push_back("--cols=2");
        zintJobs.push_back({c.zintType, c.zintData, args, DRAWN_PIXELS_PER_MODULE / 2});
        zintTexts.emplace_back(c.text);
      }
      if (*c.bwipEncoder) {
        bwipJobs.push_back(
            {c.bwipEncoder, c.bwipText, c.bwipOptions, static_cast<int>(DRAWN_PIXELS_PER_MODULE)});
        // The bwip-js text differs from zint's where the case says so.
        std::string text = c.bwipText;
        if (std::string(c.bwipEncoder).find("expanded") == std::string::npos) text = text.substr(4);
        bwipTexts.push_back(text);
      }
    }
    std::vector<SweepSymbol> v;
    const auto zintDrawn = zintImages(zintJobs);
    for (std::size_t i = 0; i < zintJobs.size(); ++i)
      v.push_back(symbolOf("zint-" + zintJobs[i].type + "-" + std::to_string(i), zintTexts[i], zintDrawn[i]));
    const auto bwipDrawn = bwipRenderAll(bwipJobs);
    for (std::size_t i = 0; i < bwipJobs.size(); ++i) {
      if (!bwipDrawn[i]) throw std::runtime_error("bwip-js refused " + bwipJobs[i].text);
      v.push_back(
          symbolOf("bwip-" + bwipJobs[i].encoder + "-" + std::to_string(i), bwipTexts[i], *bwipDrawn[i]));
    }
    return v;
  }();
  return list;
}

// zbar prints element strings without brackets, with GS after variable-length fields, and
// RSS-14 with its AI (01).
std::string plain(std::string text) {
  std::erase_if(text, [](char c) { return c == '(' || c == ')' || c == '\x1d'; });
  return text;
}
bool zbarMatches(const std::string& peer, const std::string& text) {
  return plain(peer) == plain(text) || plain(peer) == "01" + text;
}

// The least count read per cell (with TRY_HARDER where the default read missed), as measured.
const std::map<std::string, int> MEASURED = {
    {"clean 1 px/module", 17},
    {"clean 2 px/module", 18},
    {"clean 3 px/module", 18},
    {"clean 4 px/module", 18},
    {"clean 5 px/module", 18},
    {"clean 6 px/module", 18},
    {"clean 7 px/module", 18},
    {"clean 8 px/module", 18},
    {"scale 1.5 px/module", 7},
    {"scale 2.5 px/module", 6},
    {"scale 3.3 px/module", 7},
    {"rotation 0", 2},
    {"rotation 15", 3},
    {"rotation 30", 2},
    {"rotation 45", 3},
    {"rotation 60", 4},
    {"rotation 75", 3},
    {"rotation 90", 4},
    {"rotation 105", 3},
    {"rotation 120", 3},
    {"rotation 135", 2},
    {"rotation 150", 3},
    {"rotation 165", 3},
    {"rotation 180", 3},
    {"rotation 195", 3},
    {"rotation 210", 2},
    {"rotation 225", 2},
    {"rotation 240", 4},
    {"rotation 255", 2},
    {"rotation 270", 4},
    {"rotation 285", 2},
    {"rotation 300", 3},
    {"rotation 315", 3},
    {"rotation 330", 3},
    {"rotation 345", 3},
    {"perspective mild", 7},
    {"perspective strong", 6},
    {"blur sigma 0.5", 8},
    {"blur sigma 1.0", 8},
    {"blur sigma 1.5", 6},
    {"noise +-60", 8},
    {"gaussian noise sigma 25", 7},
    {"jpeg q10", 7},
    {"jpeg q20", 6},
    {"jpeg q30", 7},
    {"low contrast 110-160", 8},
    {"inverted", 8},
    {"textured page", 7},
    {"shifted on page", 8},
    {"three on one page", 15},
};

TEST(RSSSweepTest, DegradedPeerSymbolsSideBySideWithZbar) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: scripts/install-deps.sh installs it";
  SweepPlan plan;
  plan.basePixelsPerModule = 3;
  plan.fractionalSizes = {1.5, 2.5, 3.3};
  plan.perCell = 8;
  plan.perRotation = 4;
  const auto cells = sweepCells(symbols(), plan);
  const auto reader = readerFor({BarcodeFormat::RSS_14, BarcodeFormat::RSS_EXPANDED});
  const auto tallies = runSweep("RSS-14 and RSS Expanded (zint and bwip-js)", symbols(), cells, reader,
                                PeerMatch(zbarMatches));
  for (const auto& t : tallies) {
    EXPECT_EQ(t.wrong, 0) << t.cell;
    EXPECT_GE(t.thorough, t.peer) << t.cell << " missed:" << t.missed;
    const auto least = MEASURED.find(t.cell);
    if (least != MEASURED.end()) {
      EXPECT_GE(t.thorough, least->second) << t.cell << " missed:" << t.missed;
    }
  }
}

}  // namespace
}  // namespace Kodrin::Testing
