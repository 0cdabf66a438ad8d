// Code 128 decoding on synthetic rows built from code values: code sets, Shift, FNC1, FNC4, the
// check character, quiet zones and the failures that must give no result.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kodrin/core/BitArray.h"
#include "kodrin/oned/Code128Reader.h"

using namespace Kodrin;
using Kodrin::OneD::Code128Reader;

namespace {

struct RowLayout {
  int quietBefore = 10;  // modules of white before the start character
  int quietAfter = 10;   // ... after the stop character
  int scale = 2;         // pixels per module
  bool appendCheck = true;
  int checkOffset = 0;  // added to the computed check value (to make it wrong)
};

// The row of a symbol with the given start and data codes, the check character (computed) and
// the stop character, each module `scale` pixels wide.
BitArray rowOf(const std::vector<int>& codes, const RowLayout& layout = {}) {
  std::vector<int> all = codes;
  if (layout.appendCheck) {
    int sum = codes[0];
    for (std::size_t i = 1; i < codes.size(); ++i) sum += static_cast<int>(i) * codes[i];
    all.push_back((sum % 103 + layout.checkOffset) % 103);
  }
  all.push_back(Code128Reader::CODE_STOP);
  std::vector<bool> modules(static_cast<std::size_t>(layout.quietBefore), false);
  for (int code : all) {
    const auto& pattern = Code128Reader::CODE_PATTERNS[static_cast<std::size_t>(code)];
    bool black = true;
    for (int width : pattern) {
      for (int i = 0; i < width; ++i) modules.push_back(black);
      black = !black;
    }
  }
  modules.insert(modules.end(), static_cast<std::size_t>(layout.quietAfter), false);
  BitArray row(static_cast<int>(modules.size()) * layout.scale);
  for (std::size_t m = 0; m < modules.size(); ++m)
    if (modules[m])
      for (int p = 0; p < layout.scale; ++p) row.set(static_cast<int>(m) * layout.scale + p);
  return row;
}

std::shared_ptr<Result> read(const BitArray& row, DecodeHintsPtr hints = nullptr) {
  Code128Reader reader;
  return reader.decodeRow(7, row, hints);
}

DecodeHintsPtr gs1Hints() {
  auto hints = std::make_shared<DecodeHints>();
  hints->set(DecodeHintType::ASSUME_GS1, true);
  return hints;
}

constexpr int A = Code128Reader::CODE_START_A, B = Code128Reader::CODE_START_B,
              C = Code128Reader::CODE_START_C;
constexpr int FNC1 = Code128Reader::CODE_FNC_1, SHIFT = Code128Reader::CODE_SHIFT;

struct TextCase {
  const char* name;
  std::vector<int> codes;
  std::string expected;
};

}  // namespace

TEST(Code128ReaderTest, DecodesCodeSetsShiftAndFnc4) {
  const TextCase cases[] = {
      {"set C pairs with a leading zero", {C, 1, 23}, "0123"},
      {"set B letters", {B, 40, 69, 76, 76, 79}, "Hello"},
      {"set A control characters", {A, 33, 64 + 9, 34}, "A\tB"},
      {"set B to C and back", {B, 33, 99, 12, 34, 100, 65}, "A1234a"},
      {"shift in A reads one character of B", {A, 33, SHIFT, 65, 34}, "AaB"},
      {"shift in B reads one character of A", {B, 65, SHIFT, 64 + 13, 66}, "a\rb"},
      {"FNC4 adds 128 to the next character", {B, 100, 33}, "\u00C1"},
      {"FNC4 in set A", {A, 101, 33, 34}, "\u00C1B"},
      {"two FNC4 latch the upper half", {B, 100, 100, 33, 34}, "\u00C1\u00C2"},
      {"FNC4 inside the latch gives one plain character", {B, 100, 100, 33, 100, 34, 35}, "\u00C1B\u00C3"},
      {"two more FNC4 switch the latch off", {B, 100, 100, 33, 100, 100, 34}, "\u00C1B"},
      {"FNC2 and FNC3 produce nothing", {B, 33, 97, 96, 34}, "AB"},
  };
  for (const auto& c : cases) {
    auto result = read(rowOf(c.codes));
    ASSERT_NE(result, nullptr) << c.name;
    EXPECT_EQ(result->Text(), c.expected) << c.name;
    EXPECT_EQ(result->BarcodeFormat(), BarcodeFormat::CODE_128);
  }
}

TEST(Code128ReaderTest, Fnc1GivesTheGs1IdentifierOnlyWhenAskedAndSeparatorsInGs1Symbols) {
  // A GS1-128 symbol (FNC1 first): the separator stays either way, "]C1" only with ASSUME_GS1.
  const std::vector<int> codes{C, FNC1, 1, 12, 34, 56, 78, 90, 12, 31, 10, 100, 33, 66, FNC1, 54};
  auto gs1 = read(rowOf(codes), gs1Hints());
  ASSERT_NE(gs1, nullptr);
  EXPECT_EQ(gs1->Text(),
            "]C101123456789012311"
            "0Ab\x1d"
            "V");
  auto plain = read(rowOf(codes));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Text(),
            "011234567890123110Ab\x1d"
            "V");
  // FNC1 elsewhere in a symbol that does not start with it is a separator only when asked.
  const std::vector<int> later{B, 33, FNC1, 34};
  auto asked = read(rowOf(later), gs1Hints());
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->Text(),
            "A\x1d"
            "B");
  auto notAsked = read(rowOf(later));
  ASSERT_NE(notAsked, nullptr);
  EXPECT_EQ(notAsked->Text(), "AB");
}

TEST(Code128ReaderTest, RawBytesHoldEveryCodeAndPointsTheSymbolEnds) {
  RowLayout layout;
  layout.scale = 3;
  auto result = read(rowOf({C, 1, 23}, layout));
  ASSERT_NE(result, nullptr);
  // Start, data, check ((105 + 1 + 46) % 103 = 49) and stop.
  EXPECT_EQ(result->RawBytes(), (std::vector<std::uint8_t>{105, 1, 23, 49, 106}));
  ASSERT_TRUE(result->ResultPoints());
  ASSERT_EQ(result->ResultPoints()->size(), 2u);
  // Start character spans modules 10..21 (pixels 30..63): its centre is 46.5; the stop
  // character's six matched runs start at module 54 (pixel 162) and span 33 pixels.
  EXPECT_EQ((*result->ResultPoints())[0], ResultPoint(46.5f, 7.0f));
  EXPECT_EQ((*result->ResultPoints())[1], ResultPoint(162.0f + 16.5f, 7.0f));
  EXPECT_FALSE(result->ResultMetadata());
}

TEST(Code128ReaderTest, CheckCharacterIsDroppedOnlyWhenItWasDecodedAsText) {
  // (104 + 33 + 2 x 33) % 103 = 100: in set B the check value is FNC4, a control code, so nothing
  // was appended for it and nothing is removed.
  auto control = read(rowOf({B, 33, 33}));
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->Text(), "AA");
  // In set C a printable check value added two digits, which go again.
  auto digits = read(rowOf({C, 12, 34, 56}));
  ASSERT_NE(digits, nullptr);
  EXPECT_EQ(digits->Text(), "123456");
  // (105 + 102 + 2 x 1 + 3 x 33) % 103 = 102: a check value that is FNC1 must not end a GS1-128
  // symbol's text with a group separator.
  const std::vector<int> fnc1Check{C, FNC1, 1, 33};
  auto gs1 = read(rowOf(fnc1Check));
  ASSERT_NE(gs1, nullptr);
  ASSERT_TRUE(gs1->RawBytes());
  EXPECT_EQ((*gs1->RawBytes())[4], FNC1);
  EXPECT_EQ(gs1->Text(), "0133");
  auto asked = read(rowOf(fnc1Check), gs1Hints());
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->Text(), "]C10133");
}

// The code-set state machine on code values alone (start code and data, no check, no stop).
TEST(Code128ReaderTest, InterpretsCodeValues) {
  constexpr int FNC2 = Code128Reader::CODE_FNC_2, FNC3 = Code128Reader::CODE_FNC_3,
                CODE_A = Code128Reader::CODE_CODE_A, CODE_B = Code128Reader::CODE_CODE_B,
                CODE_C = Code128Reader::CODE_CODE_C, FNC4_A = Code128Reader::CODE_FNC_4_A,
                FNC4_B = Code128Reader::CODE_FNC_4_B, STOP = Code128Reader::CODE_STOP;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> codes;
    bool assumeGs1;
    std::optional<std::string> expected;  // nullopt: no text
  };
  const Case cases[] = {
      {"set C digit pairs keep their leading zero", {C, 1, 23, 0}, false, "012300"},
      {"set A: space, underscore, NUL and US", {A, 0, 63, 64, 95}, false, std::string(" _\0\x1f", 4)},
      {"set B: space, tilde and DEL", {B, 0, 94, 95}, false, " ~\x7f"},
      {"A to B to C and back to A", {A, 33, CODE_B, 65, CODE_C, 12, CODE_A, 64 + 10}, false, "Aa12\n"},
      {"C to A and to B", {C, 99, CODE_A, 33, CODE_B, 65}, false, "99Aa"},
      {"shift in A reads one character as B", {A, 33, SHIFT, 65, 65}, false, "Aa\x01"},
      {"shift in B reads one character as A", {B, 65, SHIFT, 64 + 13, 64 + 13}, false, "a\rm"},
      {"FNC1 first: the identifier only when asked", {C, FNC1, 1, 23}, false, "0123"},
      {"FNC1 first with the hint", {C, FNC1, 1, 23}, true, "]C10123"},
      {"later FNC1 in a GS1-128 symbol stays a separator",
       {B, FNC1, 33, FNC1, 34},
       false,
       "A\x1d"
       "B"},
      {"later FNC1 with the hint",
       {B, FNC1, 33, FNC1, 34},
       true,
       "]C1A\x1d"
       "B"},
      {"FNC1 after data in a plain symbol: dropped", {B, 33, FNC1, 34}, false, "AB"},
      {"FNC1 after data in a plain symbol with the hint",
       {B, 33, FNC1, 34},
       true,
       "A\x1d"
       "B"},
      {"FNC4 in B raises the next character", {B, FNC4_B, 33, 33}, false, "\u00C1A"},
      {"FNC4 in A raises a control character", {A, FNC4_A, 64}, false, "\u0080"},
      {"two FNC4 latch, a third lowers one, two more unlatch",
       {B, FNC4_B, FNC4_B, 33, FNC4_B, 34, FNC4_B, FNC4_B, 35},
       false,
       "\u00C1BC"},
      {"100 in A and 101 in B switch sets rather than FNC4",
       {A, CODE_B, 65, CODE_A, 64},
       false,
       std::string("a\0", 2)},
      {"100 and 101 in C switch sets", {C, CODE_B, 65, CODE_A, 64}, false, std::string("a\0", 2)},
      {"FNC2 and FNC3 give nothing", {B, 33, FNC2, FNC3, 34}, false, "AB"},
      {"no codes", {}, false, std::nullopt},
      {"no start code first", {33, 34}, false, std::nullopt},
      {"the stop code as the first code", {STOP, 33}, false, std::nullopt},
      {"a start code inside", {B, 33, A, 34}, false, std::nullopt},
      {"a stop code inside", {B, 33, STOP, 34}, false, std::nullopt},
      {"a value past the stop code", {B, 33, 107}, false, std::nullopt},
      {"a start code alone", {B}, false, std::nullopt},
      {"only code-set switches and functions", {B, CODE_C, CODE_A, FNC4_A, FNC2}, false, std::nullopt},
      {"FNC1 alone without the hint", {C, FNC1}, false, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Code128Reader::interpretCodes(c.codes, c.assumeGs1), c.expected) << c.name;
}

// The modulo-103 check on code values alone: the start code weighs 1, data characters 1, 2, ...
TEST(Code128ReaderTest, ChecksCheckValues) {
  struct Case {
    std::vector<std::uint8_t> codes;  // start, data, check
    bool matches;
  };
  const Case cases[] = {
      {{105, 1, 23, 49}, true},  // 105 + 1 + 46 = 152 = 103 + 49
      {{105, 1, 23, 48}, false},
      {{105, 23, 1, 49}, false},  // the weights tell the order apart
      {{104, 33, 33, 100}, true},
      {{103, 0}, true},  // no data: 103 % 103 = 0
      {{103, 1}, false},
      {{104}, false},  // no check character
      {{}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Code128Reader::checksumMatches(c.codes), c.matches) << testing::PrintToString(c.codes);
  }
}

TEST(Code128ReaderTest, RejectsBrokenSymbols) {
  RowLayout wrongCheck;
  wrongCheck.checkOffset = 1;
  EXPECT_EQ(read(rowOf({B, 33, 34, 35}, wrongCheck)), nullptr) << "wrong check character";
  EXPECT_EQ(read(rowOf({B})), nullptr) << "no data: start, check and stop only";
  EXPECT_EQ(read(rowOf({B, 33, A, 34})), nullptr) << "a start code inside the symbol";
  RowLayout noStop;
  noStop.quietAfter = 0;
  BitArray cut = rowOf({B, 33, 34, 35}, noStop);
  BitArray truncated(cut.Size() - 14);
  for (int i = 0; i < truncated.Size(); ++i)
    if (cut.get(i)) truncated.set(i);
  EXPECT_EQ(read(truncated), nullptr) << "row ends inside the stop character";
  EXPECT_EQ(read(BitArray(200)), nullptr) << "white row";
}

TEST(Code128ReaderTest, QuietZonesAreHalfACharacterWide) {
  // The start character is 11 modules; at one pixel per module half of it is 5 pixels. A bar
  // before the quiet zone makes the zone's width count.
  auto withBarBefore = [](int quiet) {
    RowLayout layout;
    layout.scale = 1;
    layout.quietBefore = quiet + 3;
    BitArray row = rowOf({B, 33, 34, 35}, layout);
    row.setRange(0, 3);
    return row;
  };
  EXPECT_NE(read(withBarBefore(5)), nullptr);
  EXPECT_EQ(read(withBarBefore(4)), nullptr);

  // After the stop: white for half the width of the whole stop character (13 modules, so 6).
  auto withBarAfter = [](int quiet) {
    RowLayout layout;
    layout.scale = 1;
    layout.quietAfter = quiet + 3;
    BitArray row = rowOf({B, 33, 34, 35}, layout);
    row.setRange(row.Size() - 3, row.Size());
    return row;
  };
  EXPECT_NE(read(withBarAfter(6)), nullptr);
  EXPECT_EQ(read(withBarAfter(5)), nullptr);

  // A symbol that starts at the row's very edge still has its (clipped) quiet zone.
  RowLayout edge;
  edge.quietBefore = 0;
  EXPECT_NE(read(rowOf({B, 33, 34}, edge)), nullptr);
}

TEST(Code128ReaderTest, ReadsOneToFourPixelsPerModuleAndUnevenBars) {
  for (int scale = 1; scale <= 4; ++scale) {
    RowLayout layout;
    layout.scale = scale;
    auto result = read(rowOf({B, 40, 69, 76, 76, 79}, layout));
    ASSERT_NE(result, nullptr) << scale;
    EXPECT_EQ(result->Text(), "Hello");
  }
  // Ink spread: every bar one pixel wider and every space one narrower, at 3 pixels per module.
  RowLayout layout;
  layout.scale = 3;
  BitArray row = rowOf({B, 40, 69, 76, 76, 79}, layout);
  BitArray spread(row.Size());
  for (int i = 0; i + 1 < row.Size(); ++i)
    if (row.get(i) || row.get(i + 1)) spread.set(i);
  auto result = read(spread);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Text(), "Hello");
}

TEST(Code128ReaderTest, ReportsBothEndsToThePointCallback) {
  std::vector<ResultPoint> points;
  auto hints = std::make_shared<DecodeHints>();
  hints->set(DecodeHintType::NEED_RESULT_POINT_CALLBACK,
             ResultPointCallback([&](const ResultPoint& p) { points.push_back(p); }));
  auto result = read(rowOf({C, 1, 23}), hints);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points, *result->ResultPoints());
}

TEST(Code128ReaderTest, PatternTableFollowsTheStandard) {
  // Spot checks against the standard's table: value 0, the start characters and the stop.
  EXPECT_EQ(Code128Reader::CODE_PATTERNS[0], (std::array<int, 7>{2, 1, 2, 2, 2, 2, 0}));
  EXPECT_EQ(Code128Reader::CODE_PATTERNS[103], (std::array<int, 7>{2, 1, 1, 4, 1, 2, 0}));
  EXPECT_EQ(Code128Reader::CODE_PATTERNS[104], (std::array<int, 7>{2, 1, 1, 2, 1, 4, 0}));
  EXPECT_EQ(Code128Reader::CODE_PATTERNS[105], (std::array<int, 7>{2, 1, 1, 2, 3, 2, 0}));
  EXPECT_EQ(Code128Reader::CODE_PATTERNS[106], (std::array<int, 7>{2, 3, 3, 1, 1, 1, 2}));
  // Every character is distinct, so every value decodes to itself, even at one pixel per module.
  for (int code = 0; code <= Code128Reader::CODE_STOP; ++code) {
    BitArray row = rowOf({B, 33, code}, RowLayout{10, 10, 1, true, 0});
    std::array<int, 6> counters{};
    auto start = Code128Reader::findStartPattern(row);
    ASSERT_TRUE(start);
    auto first = Code128Reader::decodeCode(row, counters, (*start)[1]);
    ASSERT_EQ(first, 33);
    auto second = Code128Reader::decodeCode(row, counters, (*start)[1] + 11);
    EXPECT_EQ(second, code);
  }
}
