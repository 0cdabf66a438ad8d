// Side by side with zbar on the same RSS images: the degraded views of RSS-14 and RSS Expanded
// rows, and zint's stacked layouts. Prints both read counts; ours must be at least zbar's, with
// no false read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "support/LinearSymbols.h"
#include "support/ZintImage.h"

using namespace Kodrin;
using namespace Kodrin::Testing;

namespace {

struct Sample {
  std::string view;
  GreyImage image;
  bool tryHarder;
  bool tryInverted;
  std::string text;  // our element string
};

// zbar prints element strings without brackets and with GS after variable-length fields.
std::string plain(std::string text) {
  // Drops brackets and GS so both texts compare in one form: "(01)98898765432106(3103)001750"
  // becomes "01988987654321063103001750".
  std::erase_if(text, [](char c) { return c == '(' || c == ')' || c == '\x1d'; });
  return text;
}

}  // namespace

TEST(RSSZbarComparisonTest, ReadAtLeastAsManyAsZbar) {
  if (!haveProgram("zint") || !haveProgram("zbarimg"))
    FAIL() << "zint or zbarimg missing: run scripts/install-deps.sh";
  std::vector<Sample> samples;
  // Counted up once per row symbol, so each symbol's degraded set gets its own seed.
  std::uint32_t seed = 300;
  // Each entry holds the zint type, zint's input with bracketed AIs, and our expected text: RSS-14
  // input has 13 digits, and the check digit is appended, so "0950110153000" reads as
  // "09501101530003".
  const std::vector<std::tuple<const char*, const char*, std::string>> rowSymbols = {
      {"DBAR_OMN", "0950110153000", "09501101530003"},
      {"DBAR_OMN", "2001234567890", "20012345678909"},
      {"DBAR_EXP", "[01]98898765432106[3103]001750", "(01)98898765432106(3103)001750"},
      {"DBAR_EXP", "[01]98898765432106[3202]001750[17]100312", "(01)98898765432106(3202)001750(17)100312"},
      {"DBAR_EXP", "[01]08898765432103[10]ABC123[21]X1", "(01)08898765432103(10)ABC123(21)X1"},
  };
  for (const auto& [type, data, text] : rowSymbols)
    for (auto& view : degradedSet(zintModules(type, data), seed++))
      samples.push_back({view.name, std::move(view.image), view.tryHarder, view.tryInverted, text});

  std::vector<ZintJob> stacked;
  // Kept in step with stacked, because the loop at the end pairs image i with text i.
  std::vector<std::string> stackedTexts;
  for (int cols = 1; cols <= 3; ++cols) {
    stacked.push_back(
        {"DBAR_EXPSTK", "[01]98898765432106[10]ABC123[11]991225", {"--cols=" + std::to_string(cols)}, 2});
    stackedTexts.emplace_back("(01)98898765432106(10)ABC123(11)991225");
  }
  stacked.push_back({"DBAR_STK", "0950110153000", {}, 2});
  stackedTexts.emplace_back("09501101530003");
  stacked.push_back({"DBAR_OMNSTK", "0950110153000", {}, 2});
  stackedTexts.emplace_back("09501101530003");
  auto stackedImages = zintImages(stacked);
  for (std::size_t i = 0; i < stackedImages.size(); ++i)
    samples.push_back({"stacked", std::move(stackedImages[i]), true, false, stackedTexts[i]});

  std::vector<GreyImage> images;
  // All images go to zbar in one batch, and zbar[i] lists its reads of samples[i].
  for (const auto& s : samples) images.push_back(s.image);
  const auto zbar = zbarReadAll(images);

  int ours = 0;
  int theirs = 0;
  int oursFalse = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto& s = samples[i];
    auto result = readLinear(s.image, std::nullopt, s.tryHarder, s.tryInverted);
    // A read with other text counts as false and fails the test; no read counts for neither side.
    if (result && result->Text() == s.text) {
      ++ours;
    } else if (result) {
      ++oursFalse;
      ADD_FAILURE() << s.view << ": read " << *result->Text() << " for " << s.text;
    }
    const auto& z = zbar[i];
    if (std::any_of(z.begin(), z.end(), [&](const std::string& t) {
          // Also accepts a zbar read that puts "01" before the bare 14-digit text, e.g.
          // "0109501101530003".
          return plain(t) == plain(s.text) || plain(t) == "01" + s.text;
        }))
      ++theirs;
  }
  std::printf("RSS images %zu: kodrin %d, zbar %d, kodrin false %d\n", samples.size(), ours, theirs,
              oursFalse);
  // Equal counts pass; zbar may not read more images than we do.
  EXPECT_GE(ours, theirs);
  EXPECT_EQ(oursFalse, 0);
}
