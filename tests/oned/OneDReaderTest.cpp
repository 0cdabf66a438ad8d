// The row-scanning frame: the rows it tries and their order, the right-to-left attempt, the
// rotated retry, and the run-length and variance helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GlobalHistogramBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/oned/Code128Reader.h"
#include "kodrin/oned/OneDReader.h"

using namespace Kodrin;
using Kodrin::OneD::OneDReader;

namespace {

// Records every row it is offered and finds nothing (or, when asked, finds a fixed result).
class RowRecorder : public OneDReader {
 public:
  struct Call {
    int row;
    bool hadCallback;
  };
  std::vector<Call> calls;
  int succeedOnCall = -1;

  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray&, const DecodeHintsPtr& hints) override {
    calls.push_back({rowNumber, hints && hints->has(DecodeHintType::NEED_RESULT_POINT_CALLBACK)});
    if (static_cast<int>(calls.size()) - 1 != succeedOnCall) return nullptr;
    return std::make_shared<Result>("x", std::nullopt, ResultPoints{ResultPoint(2, 5), ResultPoint(10, 5)},
                                    BarcodeFormat::CODE_128);
  }

  // Rows in the order first offered (each row is offered twice: as read and reversed).
  std::vector<int> rows() const {
    std::vector<int> out;
    for (const auto& c : calls)
      if (out.empty() || out.back() != c.row) out.push_back(c.row);
    return out;
  }
};

// 2 x 2 checks, so every row binarizes, in the image and in the image turned.
std::shared_ptr<BinaryBitmap> stripes(int width, int height) {
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      grey[static_cast<std::size_t>(y * width + x)] = (x / 2 + y / 2) % 2 ? 255 : 0;
  auto source = std::make_shared<RGBLuminanceSource>(grey, width, height, BitmapFormat::Gray8);
  return std::make_shared<BinaryBitmap>(std::make_shared<GlobalHistogramBinarizer>(source));
}

DecodeHintsPtr hintsWith(std::initializer_list<DecodeHintType> keys) {
  auto hints = std::make_shared<DecodeHints>();
  for (auto k : keys) hints->set(k, true);
  return hints;
}

// A Code 128 symbol (Start B "Hi") drawn into a grey image, 2 pixels per module, bars `barRows`
// rows high at the vertical middle; `mirrored` draws it right to left.
std::vector<std::uint8_t> code128Image(int width, int height, bool mirrored) {
  const std::vector<int> codes{104, 40, 73, (104 + 40 + 2 * 73) % 103, 106};
  std::vector<bool> modules(12, false);
  for (int code : codes)
    for (std::size_t i = 0, black = 1; i < 7; ++i, black ^= 1)
      for (int m = 0; m < OneD::Code128Reader::CODE_PATTERNS[static_cast<std::size_t>(code)][i]; ++m)
        modules.push_back(black != 0);
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(width * height), 255);
  for (int y = height / 4; y < height * 3 / 4; ++y)
    for (std::size_t m = 0; m < modules.size(); ++m)
      for (int p = 0; p < 2; ++p) {
        int x = static_cast<int>(m) * 2 + p;
        if (mirrored) x = width - 1 - x;
        if (modules[m]) grey[static_cast<std::size_t>(y * width + x)] = 0;
      }
  return grey;
}

std::shared_ptr<BinaryBitmap> bitmapOf(std::vector<std::uint8_t> grey, int width, int height) {
  auto source = std::make_shared<RGBLuminanceSource>(grey, width, height, BitmapFormat::Gray8);
  return std::make_shared<BinaryBitmap>(std::make_shared<GlobalHistogramBinarizer>(source));
}

// The image turned 90 degrees clockwise.
std::vector<std::uint8_t> turnedClockwise(const std::vector<std::uint8_t>& grey, int width, int height) {
  std::vector<std::uint8_t> out(grey.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out[static_cast<std::size_t>(x * height + (height - 1 - y))] =
          grey[static_cast<std::size_t>(y * width + x)];
  return out;
}

int orientationOf(const Result& r) {
  const int* orientation = r.metadata<int>(ResultMetadataType::ORIENTATION);
  return orientation ? *orientation : -1;
}

}  // namespace

TEST(OneDReaderTest, RowsAreTriedMiddleOut) {
  struct Case {
    int height;
    bool tryHarder;
    std::vector<int> firstRows;
    std::size_t count;
  };
  const Case cases[] = {
      {100, false, {50, 47, 53, 44, 56, 41, 59}, 15},
      {20, false, {10, 9, 11, 8, 12, 7, 13, 6, 14, 5, 15, 4, 16, 3, 17}, 15},
      {100, true, {50, 49, 51, 48, 52}, 100},
      {1, false, {0}, 1},
      {2, true, {1, 0}, 2},
  };
  for (const auto& c : cases) {
    RowRecorder reader;
    auto image = stripes(16, c.height);
    auto hints = c.tryHarder
                     ? hintsWith({DecodeHintType::TRY_HARDER, DecodeHintType::TRY_HARDER_WITHOUT_ROTATION})
                     : nullptr;
    EXPECT_EQ(reader.decode(*image, hints), nullptr);
    auto rows = reader.rows();
    ASSERT_EQ(rows.size(), c.count) << c.height;
    EXPECT_TRUE(std::equal(c.firstRows.begin(), c.firstRows.end(), rows.begin())) << c.height;
    EXPECT_EQ(reader.calls.size(), 2 * c.count) << "each row is read both ways";
    if (c.tryHarder) {
      // Every row exactly once, ending ..., 1, 99, 0 for height 100.
      auto sorted = rows;
      std::sort(sorted.begin(), sorted.end());
      for (int i = 0; i < c.height; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);
    }
  }
  RowRecorder reader;
  reader.decode(*stripes(16, 100),
                hintsWith({DecodeHintType::TRY_HARDER, DecodeHintType::TRY_HARDER_WITHOUT_ROTATION}));
  auto rows = reader.rows();
  EXPECT_EQ(std::vector<int>(rows.end() - 3, rows.end()), (std::vector<int>{1, 99, 0}));
}

TEST(OneDReaderTest, TryHarderAlsoScansTheTurnedImageUnlessRotationIsExcluded) {
  RowRecorder rotating;
  rotating.decode(*stripes(30, 20), hintsWith({DecodeHintType::TRY_HARDER}));
  // 20 rows of the image, then 30 rows of the image turned counter-clockwise.
  EXPECT_EQ(rotating.rows().size(), 50u);

  RowRecorder plain;
  plain.decode(*stripes(30, 20),
               hintsWith({DecodeHintType::TRY_HARDER, DecodeHintType::TRY_HARDER_WITHOUT_ROTATION}));
  EXPECT_EQ(plain.rows().size(), 20u);

  RowRecorder normal;
  normal.decode(*stripes(30, 20), nullptr);
  EXPECT_EQ(normal.rows().size(), 15u);
}

TEST(OneDReaderTest, PointCallbackIsDroppedFromTheFirstReversedAttemptOn) {
  RowRecorder reader;
  auto hints = std::make_shared<DecodeHints>();
  hints->set(DecodeHintType::NEED_RESULT_POINT_CALLBACK, ResultPointCallback([](const ResultPoint&) {}));
  reader.decode(*stripes(16, 40), hints);
  ASSERT_GE(reader.calls.size(), 4u);
  EXPECT_TRUE(reader.calls[0].hadCallback);
  for (std::size_t i = 1; i < reader.calls.size(); ++i) EXPECT_FALSE(reader.calls[i].hadCallback) << i;
  EXPECT_TRUE(hints->has(DecodeHintType::NEED_RESULT_POINT_CALLBACK)) << "the caller's map is untouched";
}

TEST(OneDReaderTest, ReversedFindIsUpsideDownWithMirroredEnds) {
  RowRecorder reader;
  reader.succeedOnCall = 1;  // the first row, read right to left
  auto result = reader.decode(*stripes(40, 10), nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(orientationOf(*result), 180);
  EXPECT_EQ(*result->ResultPoints(), (ResultPoints{ResultPoint(40 - 2 - 1, 5), ResultPoint(40 - 10 - 1, 5)}));
}

TEST(OneDReaderTest, FindsCode128InEveryQuarterTurnWithTryHarder) {
  const int w = 140, h = 40;
  OneD::Code128Reader reader;
  auto upright = code128Image(w, h, false);
  auto mirrored = code128Image(w, h, true);

  auto straight = reader.decode(*bitmapOf(upright, w, h), nullptr);
  ASSERT_NE(straight, nullptr);
  EXPECT_EQ(straight->Text(), "Hi");
  EXPECT_EQ(orientationOf(*straight), -1);
  // Module 12 starts the symbol: the start character's centre is at pixel (12 + 5.5) x 2.
  EXPECT_EQ((*straight->ResultPoints())[0], ResultPoint(35.0f, 20.0f));

  // Upside down (mirrored along the row): found reading right to left.
  auto reversed = reader.decode(*bitmapOf(mirrored, w, h), nullptr);
  ASSERT_NE(reversed, nullptr);
  EXPECT_EQ(reversed->Text(), "Hi");
  EXPECT_EQ(orientationOf(*reversed), 180);
  EXPECT_EQ((*reversed->ResultPoints())[0], ResultPoint(w - 35.0f - 1, 20.0f));

  // Vertical: only with TRY_HARDER, and not with TRY_HARDER_WITHOUT_ROTATION.
  auto vertical = turnedClockwise(upright, w, h);
  EXPECT_EQ(reader.decode(*bitmapOf(vertical, h, w), nullptr), nullptr);
  EXPECT_EQ(
      reader.decode(*bitmapOf(vertical, h, w),
                    hintsWith({DecodeHintType::TRY_HARDER, DecodeHintType::TRY_HARDER_WITHOUT_ROTATION})),
      nullptr);
  auto turned = reader.decode(*bitmapOf(vertical, h, w), hintsWith({DecodeHintType::TRY_HARDER}));
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->Text(), "Hi");
  EXPECT_EQ(orientationOf(*turned), 270);
  // The start character's centre, mapped back into the vertical image: x = h - 1 - 20 = 19 on
  // the symbol's middle column, y = 35 along its length.
  const ResultPoint start = (*turned->ResultPoints())[0];
  EXPECT_EQ(start.Y(), 35.0f);
  EXPECT_NEAR(start.X(), 19.0f, 1.0f);

  // Vertical the other way: found in the turned image reading right to left, 180 + 270.
  auto otherWay = turnedClockwise(mirrored, w, h);
  auto flipped = reader.decode(*bitmapOf(otherWay, h, w), hintsWith({DecodeHintType::TRY_HARDER}));
  ASSERT_NE(flipped, nullptr);
  EXPECT_EQ(orientationOf(*flipped), 90);
}

TEST(OneDReaderTest, EmptyImageHasNothingToScan) {
  auto source = std::make_shared<RGBLuminanceSource>(std::vector<std::uint8_t>{}, 0, 0, BitmapFormat::Gray8);
  BinaryBitmap image(std::make_shared<GlobalHistogramBinarizer>(source));
  OneD::Code128Reader reader;
  EXPECT_EQ(reader.decode(image, hintsWith({DecodeHintType::TRY_HARDER})), nullptr);
}

TEST(OneDReaderTest, PatternMatchVariance) {
  struct Case {
    std::vector<int> counters, pattern;
    int maxIndividual;
    int expected;
  };
  const Case cases[] = {
      {{2, 2, 2}, {1, 1, 1}, 179, 0},
      {{1, 1}, {2, 2}, 179, OneDReader::NO_MATCH},  // less than a pixel per module
      {{2, 2, 4}, {1, 1, 2}, 179, 0},
      {{3, 1}, {1, 1}, 179, 128},                   // each run half a module off
      {{7, 1}, {1, 1}, 179, OneDReader::NO_MATCH},  // 0.75 of a module is beyond 0.7
      {{5, 3}, {1, 1}, 179, 64},                    // 256 per counter over 8 pixels
      {{1 << 27, 1 << 27}, {1, 1}, 179, 0},         // wide rows: no 32-bit overflow
      {{(1 << 27) + 1, (1 << 27) - 1}, {1, 1}, 179, 0},
      {{}, {}, 179, OneDReader::NO_MATCH},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OneDReader::patternMatchVariance(c.counters, c.pattern, c.maxIndividual), c.expected)
        << c.counters.size();
  const std::vector<int> three{1, 1, 1};
  EXPECT_THROW(OneDReader::patternMatchVariance(three, std::vector<int>{1, 1}, 179),
               IndexOutOfRangeException);
}

TEST(OneDReaderTest, RecordPatternAndItsReverse) {
  // 0011100110 : runs white 2, black 3, white 2, black 2, white 1
  BitArray row(10);
  for (int i : {2, 3, 4, 7, 8}) row.set(i);
  std::vector<int> counters(3);

  EXPECT_TRUE(OneDReader::recordPattern(row, 2, counters));
  EXPECT_EQ(counters, (std::vector<int>{3, 2, 2}));
  std::vector<int> four(4);
  EXPECT_TRUE(OneDReader::recordPattern(row, 2, four)) << "the last run touches the row's end";
  EXPECT_EQ(four, (std::vector<int>{3, 2, 2, 1}));
  std::vector<int> five(5, 9);
  EXPECT_FALSE(OneDReader::recordPattern(row, 2, five)) << "one run short before the last counter";
  EXPECT_EQ(five, (std::vector<int>{3, 2, 2, 1, 0}));
  EXPECT_FALSE(OneDReader::recordPattern(row, 10, counters));
  EXPECT_TRUE(OneDReader::recordPattern(row, 0, counters, 2));
  EXPECT_EQ(counters, (std::vector<int>{2, 3, 0}));
  EXPECT_THROW(OneDReader::recordPattern(row, 0, counters, 4), IndexOutOfRangeException);

  // The three runs ending just before index 7: white 2 (0-1)... from index 2: black 3, white 2.
  std::vector<int> two(2);
  EXPECT_TRUE(OneDReader::recordPatternInReverse(row, 7, two));
  EXPECT_EQ(two, (std::vector<int>{3, 2}));
  EXPECT_FALSE(OneDReader::recordPatternInReverse(row, 7, four)) << "not enough transitions before";
}
