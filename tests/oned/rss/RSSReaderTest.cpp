// RSS-14 and RSS Expanded reading: symbols drawn by zint and bwip-js in every layout and every
// encodation method, read to their exact element strings; the degraded views the other linear
// readers face; the halves and rows kept across scans; and images that hold no RSS symbol.
#include <gtest/gtest.h>

#include "kodrin/oned/rss/RSS14Reader.h"
#include "kodrin/oned/rss/expanded/RSSExpandedReader.h"
#include "support/ImageOps.h"
#include "support/LinearSymbols.h"
#include "support/ReadSweep.h"
#include "support/SyntheticImage.h"
#include "support/ZintImage.h"

using namespace Kodrin;
using namespace Kodrin::Testing;
using namespace Kodrin::OneD::RSS;

namespace {

// GS1 data in zint's form and the element string we give for it, one per encodation method.
struct Gs1Case {
  const char* zintData;
  const char* text;
};
const std::vector<Gs1Case>& expandedCases() {
  static const std::vector<Gs1Case> cases = {
      {"[01]98898765432106[3103]001750", "(01)98898765432106(3103)001750"},                      // 0100
      {"[01]98898765432106[3202]001750", "(01)98898765432106(3202)001750"},                      // 0101
      {"[01]98898765432106[3203]012345", "(01)98898765432106(3203)012345"},                      // 0101
      {"[01]98898765432106[3922]795", "(01)98898765432106(3922)795"},                            // 01100
      {"[01]98898765432106[3932]978795", "(01)98898765432106(3932)978795"},                      // 01101
      {"[01]98898765432106[3102]001750[11]100312", "(01)98898765432106(3102)001750(11)100312"},  // 0111000
      {"[01]98898765432106[3202]001750[13]100312", "(01)98898765432106(3202)001750(13)100312"},  // 0111001
      {"[01]98898765432106[3105]001750[15]100312", "(01)98898765432106(3105)001750(15)100312"},  // 0111010
      {"[01]98898765432106[3203]001750[17]100312", "(01)98898765432106(3203)001750(17)100312"},  // 0111111
      {"[01]98898765432106[3102]001750", "(01)98898765432106(3102)001750"},  // 0111000, no date
      {"[01]08898765432103[10]ABC123", "(01)08898765432103(10)ABC123"},      // 1: (01) and others
      {"[10]12A-b/c![21]X*Y", "(10)12A-b/c!(21)X*Y"},                        // 00: any AIs
      {"[01]98898765432106[15]991231[3103]001750[10]ABC123[11]991225",
       "(01)98898765432106(15)991231(3103)001750(10)ABC123(11)991225"},
      {"[255]5412345000013[8020]ABCDEF1234",
       "2555412345000013(8020)ABCDEF1234"},  // 255 is not in the AI table
  };
  return cases;
}

struct Gtin {
  const char* data;  // the 13 digits zint takes
  const char* text;  // with the check digit
};
const std::vector<Gtin> GTINS = {
    {"0950110153000", "09501101530003"},
    {"0000000000001", "00000000000017"},  // padded to 13 digits before the check digit
    {"9999999999999", "99999999999997"},
    {"2001234567890", "20012345678909"},
};

std::shared_ptr<Result> readRss(const GreyImage& image, bool tryHarder = true) {
  return readLinear(image, std::nullopt, tryHarder);
}

}  // namespace

TEST(RSSReaderTest, Rss14FromZintInEveryLayout) {
  if (!haveProgram("zint")) FAIL() << "zint is missing: run scripts/install-deps.sh";
  std::vector<ZintJob> jobs;
  std::vector<std::string> texts;
  for (const char* type : {"DBAR_OMN", "DBAR_STK", "DBAR_OMNSTK"})
    for (const auto& g : GTINS)
      for (double scale : {1.0, 1.5, 3.0}) {
        jobs.push_back({type, g.data, {}, scale});
        texts.emplace_back(g.text);
      }
  const auto images = zintImages(jobs);
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(jobs[i].type + " " + jobs[i].data + " scale " + std::to_string(jobs[i].scale));
    auto result = readRss(images[i]);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Text(), texts[i]);
    EXPECT_EQ(result->BarcodeFormat(), BarcodeFormat::RSS_14);
  }
}

TEST(RSSReaderTest, ExpandedFromZintEveryMethodAndStacking) {
  if (!haveProgram("zint")) FAIL() << "zint is missing: run scripts/install-deps.sh";
  std::vector<ZintJob> jobs;
  std::vector<std::string> texts;
  for (const auto& c : expandedCases()) {
    jobs.push_back({"DBAR_EXP", c.zintData, {}, 2.0});
    texts.emplace_back(c.text);
    for (int cols = 1; cols <= 4; ++cols) {
      jobs.push_back({"DBAR_EXPSTK", c.zintData, {"--cols=" + std::to_string(cols)}, 2.0});
      texts.emplace_back(c.text);
    }
  }
  jobs.push_back({"DBAR_EXP", expandedCases()[0].zintData, {}, 1.0});
  texts.emplace_back(expandedCases()[0].text);
  const auto images = zintImages(jobs);
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(jobs[i].type + " " + jobs[i].data +
                 (jobs[i].extraArgs.empty() ? "" : " " + jobs[i].extraArgs[0]));
    auto result = readRss(images[i]);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Text(), texts[i]);
    EXPECT_EQ(result->BarcodeFormat(), BarcodeFormat::RSS_EXPANDED);
  }
}

TEST(RSSReaderTest, FromBwipJs) {
  struct Case {
    BwipJob job;
    const char* text;
    BarcodeFormat format;
  };
  const std::vector<Case> cases = {
      {{"databaromni", "(01)09501101530003", {}, 2}, "09501101530003", BarcodeFormat::RSS_14},
      {{"databarstacked", "(01)09501101530003", {}, 2}, "09501101530003", BarcodeFormat::RSS_14},
      {{"databartruncated", "(01)20012345678909", {}, 2}, "20012345678909", BarcodeFormat::RSS_14},
      {{"databarexpanded", "(01)98898765432106(3103)001750", {}, 2},
       "(01)98898765432106(3103)001750",
       BarcodeFormat::RSS_EXPANDED},
      {{"databarexpanded", "(01)98898765432106(3922)795", {{"dontlint", ""}}, 2},
       "(01)98898765432106(3922)795",
       BarcodeFormat::RSS_EXPANDED},
      {{"databarexpanded", "(01)98898765432106(3203)001750(17)100312", {}, 2},
       "(01)98898765432106(3203)001750(17)100312",
       BarcodeFormat::RSS_EXPANDED},
      {{"databarexpanded", "(10)ABC-123/xyz(21)12345", {{"dontlint", ""}}, 2},
       "(10)ABC-123/xyz(21)12345",
       BarcodeFormat::RSS_EXPANDED},
      {{"databarexpandedstacked", "(01)98898765432106(10)ABC123(11)991225", {{"segments", "4"}}, 2},
       "(01)98898765432106(10)ABC123(11)991225",
       BarcodeFormat::RSS_EXPANDED},
      {{"databarexpandedstacked",
        "(01)08898765432103(3103)001750(10)LOT42",
        {{"segments", "2"}, {"dontlint", ""}},
        2},
       "(01)08898765432103(3103)001750(10)LOT42",
       BarcodeFormat::RSS_EXPANDED},
      {{"databarexpandedstacked",
        "(90)ABCDEFGHIJKLMNOPQRSTUVWXYZ1234",
        {{"segments", "6"}, {"dontlint", ""}},
        2},
       "(90)ABCDEFGHIJKLMNOPQRSTUVWXYZ1234",
       BarcodeFormat::RSS_EXPANDED},
  };
  std::vector<BwipJob> jobs;
  for (const auto& c : cases) jobs.push_back(c.job);
  const auto images = bwipRenderAll(jobs);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].job.encoder + " " + cases[i].job.text);
    ASSERT_TRUE(images[i].has_value()) << "bwip-js refused it";
    // bwip-js draws no quiet zone: give it one.
    auto result = readRss(withMargin(*images[i], 20));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Text(), cases[i].text);
    EXPECT_EQ(result->BarcodeFormat(), cases[i].format);
  }
}

TEST(RSSReaderTest, UnderDegradations) {
  if (!haveProgram("zint")) FAIL() << "zint is missing: run scripts/install-deps.sh";
  expectReadsUnderDegradations(zintModules("DBAR_OMN", "0950110153000"), BarcodeFormat::RSS_14,
                               "09501101530003");
  expectReadsUnderDegradations(zintModules("DBAR_EXP", "[01]98898765432106[3202]001750[15]991231"),
                               BarcodeFormat::RSS_EXPANDED, "(01)98898765432106(3202)001750(15)991231");
  expectReadsUnderDegradations(zintModules("DBAR_EXP", "[10]12A-b/c![21]X*Y"), BarcodeFormat::RSS_EXPANDED,
                               "(10)12A-b/c!(21)X*Y");
}

TEST(RSSReaderTest, Rss14NeedsEachHalfTwice) {
  const std::string modules = zintModules("DBAR_OMN", "0950110153000");
  BitArray row(static_cast<int>(modules.size()) * 2 + 40);
  for (std::size_t i = 0; i < modules.size(); ++i)
    if (modules[i] == '1') row.setRange(20 + 2 * static_cast<int>(i), 22 + 2 * static_cast<int>(i));
  RSS14Reader reader;
  EXPECT_EQ(reader.decodeRow(5, row, nullptr), nullptr);  // each half seen once
  auto result = reader.decodeRow(6, row, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Text(), "09501101530003");
  // Points: the left finder's two ends, then the right finder's, on the row of the reading.
  ASSERT_EQ(result->ResultPoints()->size(), 4u);
  EXPECT_LT((*result->ResultPoints())[1].X(), (*result->ResultPoints())[2].X());
  // Between images the halves are forgotten.
  reader.reset();
  EXPECT_TRUE(reader.PossibleLeftPairs().empty());
  EXPECT_EQ(reader.decodeRow(7, row, nullptr), nullptr);
}

TEST(RSSReaderTest, Rss14HalvesFarApartAreNotJoined) {
  // Halves are tallied over the whole image and any left one may join any right one whose
  // checksum fits (one in 79 does by chance, and a page of text offers many). The halves of one
  // symbol lie near each other: one above the other they join (as a stacked symbol's rows do),
  // at opposite corners of a page they do not.
  const std::string modules = zintModules("DBAR_OMN", "0950110153000");
  ASSERT_EQ(modules.size(), 96u);
  // The whole symbol at `at`, one finder pattern (modules 18-32 on the left, 63-77 on the right)
  // blotted out so that only the other half reads.
  auto draw = [&](int at, int blotFrom) {
    BitArray row(2000);
    for (int i = 0; i < 96; ++i)
      if (modules[static_cast<std::size_t>(i)] == '1' || (i >= blotFrom && i < blotFrom + 15))
        row.setRange(at + 2 * i, at + 2 * i + 2);
    return row;
  };
  for (const int rightAt : {20, 1600}) {
    const int rightRow = rightAt == 1600 ? 900 : 12;
    RSS14Reader reader;
    const BitArray left = draw(20, 63);
    const BitArray right = draw(rightAt, 18);
    std::shared_ptr<Result> result;
    for (const auto& [y, row] : {std::pair{5, &left}, std::pair{6, &left}, std::pair{rightRow, &right},
                                 std::pair{rightRow + 1, &right}})
      if (!result) result = reader.decodeRow(y, *row, nullptr);
    if (rightAt == 1600) {
      EXPECT_EQ(result, nullptr) << *result->Text();
    } else {
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result->Text(), "09501101530003");
    }
  }
}

TEST(RSSReaderTest, Rss14Checksum) {
  // The 81 finder combinations share 79 check values: 9 l + r, less one above 72, less one more
  // above 8.
  struct Case {
    int leftFinder, rightFinder, target;
  };
  const FinderPattern f0(0, {0, 0}, 0, 0, 0);
  for (const Case c :
       std::vector<Case>{{0, 0, 0}, {0, 8, 8}, {1, 0, 8}, {1, 1, 9}, {8, 0, 71}, {8, 1, 71}, {8, 8, 78}}) {
    const Pair left(0, c.target, FinderPattern(c.leftFinder, {0, 0}, 0, 0, 0));
    const Pair right(0, 0, FinderPattern(c.rightFinder, {0, 0}, 0, 0, 0));
    EXPECT_TRUE(RSS14Reader::checkChecksum(left, right)) << c.leftFinder << " " << c.rightFinder;
    const Pair wrong(0, c.target + 1, FinderPattern(c.leftFinder, {0, 0}, 0, 0, 0));
    EXPECT_FALSE(RSS14Reader::checkChecksum(wrong, right));
  }
  // The right half weighs 16 times the left.
  EXPECT_TRUE(RSS14Reader::checkChecksum(Pair(0, 79 - 16, f0), Pair(0, 1, f0)));

  // Padding to 13 digits before the check digit; a value of more than 13 digits is no GTIN.
  EXPECT_EQ(RSS14Reader::constructResult(Pair(0, 0, f0), Pair(1, 0, f0))->Text(), "00000000000017");
  EXPECT_EQ(RSS14Reader::constructResult(Pair(2204101, 0, f0), Pair(0, 0, f0)), nullptr);
}

TEST(RSSReaderTest, FinderProportions) {
  // Elements 2 to 5 of a finder: (e2 + e3) / all within 9.5/12 .. 12.5/14, and no run ten times
  // another.
  EXPECT_TRUE(AbstractRSSReader::isFinderPattern(std::array<int, 4>{3, 19, 3, 2}));
  EXPECT_FALSE(AbstractRSSReader::isFinderPattern(std::array<int, 4>{3, 20, 3, 2}));  // 20 = 10 x 2
  EXPECT_FALSE(AbstractRSSReader::isFinderPattern(std::array<int, 4>{2, 2, 2, 2}));   // ratio 0.5
  EXPECT_FALSE(AbstractRSSReader::isFinderPattern(std::array<int, 4>{0, 0, 0, 0}));
}

TEST(RSSReaderTest, StackedExpandedRowsJoinInEitherOrder) {
  // The rows of a stacked symbol fed one by one, top down and bottom up: no row alone is the
  // symbol; the rows kept from earlier scans complete it.
  const auto dump = zintDump("DBAR_EXPSTK", "[01]98898765432106[10]ABC123[11]991225", {"--cols=2"});
  ASSERT_GE(dump.size(), 5u);
  std::vector<BitArray> rows;
  for (const auto& modules : dump) {
    BitArray row(static_cast<int>(modules.size()) * 3 + 60);
    for (std::size_t i = 0; i < modules.size(); ++i)
      if (modules[i] == '1') row.setRange(30 + 3 * static_cast<int>(i), 33 + 3 * static_cast<int>(i));
    rows.push_back(std::move(row));
  }
  for (bool bottomUp : {false, true}) {
    SCOPED_TRACE(bottomUp ? "bottom up" : "top down");
    Expanded::RSSExpandedReader reader;
    std::shared_ptr<Result> result;
    for (std::size_t k = 0; k < rows.size() && !result; ++k) {
      const std::size_t i = bottomUp ? rows.size() - 1 - k : k;
      result = reader.decodeRow(static_cast<int>(i), rows[i], nullptr);
      if (!result) {
        BitArray reversed = rows[i];
        reversed.reverse();
        result = reader.decodeRow(static_cast<int>(i), reversed, nullptr);
      }
    }
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Text(), "(01)98898765432106(10)ABC123(11)991225");
    EXPECT_GE(reader.Rows().size(), 1u);
    reader.reset();
    EXPECT_TRUE(reader.Rows().empty());
  }
}

TEST(RSSReaderTest, NoFalseReads) {
  // Other symbologies, text-like blocks and noise, read with only the RSS readers, trying hard:
  // nothing. And other linear symbols read with every reader are never taken for RSS.
  if (!haveProgram("zint")) FAIL() << "zint is missing: run scripts/install-deps.sh";
  std::vector<GreyImage> images;
  const std::vector<std::pair<const char*, const char*>> others = {
      {"CODE128", "RSS14 is not here"},
      {"EANX", "590123412345"},
      {"UPCA", "01234567890"},
      {"CODE39", "DATABAR"},
      {"3", "1234567890"},
      {"CODABAR", "A123456B"},
      {"CODE93", "EXPANDED"},
      {"DBAR_LTD", "0950110153000"},
  };
  for (const auto& [type, data] : others) {
    const auto modules = zintModules(type, data);
    images.push_back(drawModules(modules, 2));
    images.push_back(drawModules(modules, 1));
  }
  for (const char* type : {"QRCODE", "DATAMATRIX", "PDF417", "AZTEC"})
    images.push_back(zintImage({type, "https://example.com/rss?x=0950110153000", {}, 3.0}));
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    auto pixels = barcodeLikeImage(320, 160, seed);
    images.push_back({320, 160, std::move(pixels)});
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(i);
    for (auto format : {BarcodeFormat::RSS_14, BarcodeFormat::RSS_EXPANDED}) {
      auto result = readLinear(images[i], format, true);
      EXPECT_EQ(result, nullptr) << *result->Text();
    }
    if (auto result = readLinear(images[i], std::nullopt, true)) {
      EXPECT_NE(result->BarcodeFormat(), BarcodeFormat::RSS_14);
      EXPECT_NE(result->BarcodeFormat(), BarcodeFormat::RSS_EXPANDED);
    }
  }
}

TEST(RSSReaderTest, SlantedRowsDoNotJoinIntoAWrongSymbol) {
  // Turned 60 or 240 degrees, each scanned row crosses one pair of this symbol; joined as if
  // they were the rows of a stacked symbol, a few of them once passed the mod-211 checksum and
  // read "(10)12A-bsC9Dnh8P2". A symbol must also have the finder sequence of its length.
  if (!haveProgram("zint")) FAIL() << "zint is missing: run scripts/install-deps.sh";
  const GreyImage base =
      withMargin(resampled(zintImage({"DBAR_EXP", "[10]12A-b/c![21]X*Y", {}, 4.0}), 3.0 / 8.0), 30);
  for (double degrees : {60.0, 240.0, 45.0, 135.0}) {
    SCOPED_TRACE(degrees);
    for (bool tryHarder : {false, true}) {
      const auto result = readLinear(rotateImage(base, degrees), std::nullopt, tryHarder);
      if (result) {
        EXPECT_EQ(result->Text(), "(10)12A-b/c!(21)X*Y");
      }
    }
  }
}
