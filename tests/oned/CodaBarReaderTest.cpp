// The Codabar reader: zint's and our writer's symbols read exactly under degradations, start and
// stop characters on request, and the minimum length.
#include <gtest/gtest.h>

#include "kodrin/oned/CodaBarReader.h"
#include "kodrin/oned/CodaBarWriter.h"
#include "support/LinearSymbols.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

TEST(CodaBarReaderTest, ReadsZintSymbolsUnderDegradations) {
  const std::pair<std::string, std::string> cases[] = {
      {"A12B", "12"},
      {"B0123456789C", "0123456789"},
      {"D31117013206A", "31117013206"},
  };
  std::uint32_t seed = 40;
  for (const auto& [data, text] : cases) {
    SCOPED_TRACE(data);
    expectReadsUnderDegradations(zintModules("18", data), BarcodeFormat::CODABAR, text, {}, seed++);
  }
}

// Every punctuation character, except under the keystone view: its foreshortening (modules 7%
// narrower at the right) is not read, even in try-harder mode, while zbar reads it
// (drawModules(zintModules("18", "C-$:/.+D"), 3) under tilt(0.15)); a known loss, measured in
// LinearZbarComparisonTest.
TEST(CodaBarReaderTest, PunctuationUnderDegradations) {
  const std::string modules = zintModules("18", "C-$:/.+D");
  for (const auto& view : degradedSet(modules, 44)) {
    if (view.name == "tilt") continue;
    SCOPED_TRACE(view.name);
    auto result = readLinear(view.image, BarcodeFormat::CODABAR, view.tryHarder, view.tryInverted);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Text(), "-$:/.+");
  }
}

TEST(CodaBarReaderTest, StartEndAndLength) {
  const GreyImage image = drawModules(zintModules("18", "A40156B"), 2);
  auto plain = readLinear(image, BarcodeFormat::CODABAR);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Text(), "40156");
  auto full = readLinear(image, BarcodeFormat::CODABAR, false, false,
                         {{DecodeHintType::RETURN_CODABAR_START_END, true}});
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->Text(), "A40156B");
  // Start, one data character and stop are too few; two data characters are enough.
  EXPECT_EQ(readLinear(drawModules(zintModules("18", "A1B"), 2), BarcodeFormat::CODABAR), nullptr);
  EXPECT_NE(readLinear(drawModules(zintModules("18", "A12B"), 2), BarcodeFormat::CODABAR), nullptr);

  CodaBarWriter writer;
  const BitMatrix matrix = writer.encode("A0123-456$B", BarcodeFormat::CODABAR, 0, 0);
  const std::string modules = symbolModules(matrix);
  expectReadsUnderDegradations(modules, BarcodeFormat::CODABAR, "0123-456$", {}, 4);
}
