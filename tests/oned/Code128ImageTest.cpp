// Code 128 symbols written by zint and degraded like real captures (tests/data/code128, made by
// tests/data/make_code128_images.sh), read through the public reader.
#include <gtest/gtest.h>

#include <string>

#include "kodrin/reader/BarcodeReader.h"
#include "support/ImageFile.h"

using namespace Kodrin;
using Kodrin::Testing::loadImage;
using Kodrin::Testing::testData;

namespace {

// Reads the Code 128 fixtures through BarcodeReader, each Case naming a file, a set of option
// bits, the expected text and the expected orientation. readFixture turns the bits into reader
// settings and decodes one symbol. The first test checks the text and format, and the orientation
// unless it is -1. The second test checks that turned or inverted images give no result without
// the matching mode. Flags combine by bitwise or, e.g. TRY_INVERTED | GS1 = 6.
enum Flags : unsigned { NONE = 0, TRY_HARDER = 1, TRY_INVERTED = 2, GS1 = 4, AUTO_ROTATE = 8, ONLY_128 = 16 };

struct Case {
  const char* file;
  unsigned flags;
  std::string expected;
  int orientation;  // -1: not checked
};

const std::string HELLO = "Hello, World!";
const std::string GS1_TEXT =
    "]C1011234567890123110ABC123\x1d"
    "21XYZ";

// TRY_HARDER, TRY_INVERTED and AUTO_ROTATE are always set, true or false; GS1 and ONLY_128 change
// the reader only when their bit is present, through the ASSUME_GS1 hint and a format list of Code
// 128 alone.
std::shared_ptr<Result> readFixture(const Case& c) {
  auto image = loadImage(testData(std::string("code128/") + c.file));
  BarcodeReader reader;
  reader.setTryHarder((c.flags & TRY_HARDER) != 0);
  reader.setTryInverted((c.flags & TRY_INVERTED) != 0);
  reader.setAutoRotate((c.flags & AUTO_ROTATE) != 0);
  if (c.flags & GS1) reader.Options()->Hints().set(DecodeHintType::ASSUME_GS1, true);
  if (c.flags & ONLY_128) reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128});
  return reader.Decode(image.pixels, image.width, image.height, image.format);
}

// Gives -1 when the result has no ORIENTATION metadata, so a missing value fails any case that
// expects 0 or more.
int orientationOf(const Result& r) {
  const int* orientation = r.metadata<int>(ResultMetadataType::ORIENTATION);
  return orientation ? *orientation : -1;
}

}  // namespace

TEST(Code128ImageTest, ReadsZintSymbolsUnderRealDegradations) {
  // rot90.png is expected at 270 under TRY_HARDER but at 90 under AUTO_ROTATE, and rot270.png the
  // other way round, so the orientation checked depends on the mode that found the symbol.
  const Case cases[] = {
      {"setb.png", NONE, HELLO, 0},  // 1 pixel per module
      {"setb2.png", NONE, HELLO, 0},
      {"setb3.png", NONE, HELLO, 0},
      {"setb4.png", ONLY_128, HELLO, 0},
      {"seta.png", NONE, "CODE A\tTAB\r", 0},
      {"setc.png", NONE, "0123456789012345", 0},
      {"setc1.png", NONE, "0123456789012345", 0},
      {"mixed.png", NONE, "ABC123456789xyz", 0},
      {"latin1.png", NONE, "Gr\u00FC\u00DFe \u00E0 Z\u00FCrich", 0},  // FNC4 upper half
      {"gs1.png", GS1, GS1_TEXT, 0},
      {"gs1.png", NONE,
       "011234567890123110ABC123\x1d"
       "21XYZ",
       0},  // GS1-128 keeps its separators
      {"rot3.png", NONE, HELLO, 0},
      {"rot-5.png", NONE, HELLO, 0},
      {"rot180.png", NONE, HELLO, 180},
      {"rot90.png", TRY_HARDER, HELLO, 270},
      {"rot270.png", TRY_HARDER, HELLO, 90},
      {"mixedrot90.png", TRY_HARDER, "ABC123456789xyz", 270},
      {"rot90.png", AUTO_ROTATE, HELLO, 90},
      {"rot270.png", AUTO_ROTATE, HELLO, 270},
      {"blur.png", NONE, HELLO, 0},
      {"blur2.png", NONE, "0123456789012345", 0},
      {"noise.png", TRY_HARDER, HELLO, -1},
      {"noise2.png", TRY_HARDER, "Gr\u00FC\u00DFe \u00E0 Z\u00FCrich", -1},
      {"lowcontrast.png", NONE, HELLO, 0},
      {"inverted.png", TRY_INVERTED, HELLO, 0},
      {"inverted-gs1.png", TRY_INVERTED | GS1, GS1_TEXT, 0},
      {"scene.jpg", TRY_HARDER, "AB12", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto result = readFixture(c);
    EXPECT_NE(result, nullptr);
    // EXPECT_NE does not stop the loop, so later fixtures are still read after a miss; this skips
    // only the null result.
    if (!result) continue;
    EXPECT_EQ(result->Text(), c.expected);
    EXPECT_EQ(result->BarcodeFormat(), BarcodeFormat::CODE_128);
    if (c.orientation >= 0) {
      EXPECT_EQ(orientationOf(*result), c.orientation);
    }
  }
}

// The expected text is unused here; every case must give null, and inverted.png stays unread even
// under TRY_HARDER.
TEST(Code128ImageTest, NeedsTheRightModeForTurnedAndInvertedSymbols) {
  const Case cases[] = {
      {"rot90.png", NONE, "", -1},
      {"rot270.png", NONE, "", -1},
      {"inverted.png", NONE, "", -1},
      {"inverted.png", TRY_HARDER, "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(readFixture(c), nullptr);
  }
}
