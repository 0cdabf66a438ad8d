// The MSI reader: zint's and our writer's symbols read exactly under degradations, and the Luhn
// check digit.
#include <gtest/gtest.h>

#include "kodrin/oned/MSIReader.h"
#include "kodrin/oned/MSIWriter.h"
#include "support/LinearSymbols.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

TEST(MSIReaderTest, ReadsZintSymbolsUnderDegradations) {
  const std::string cases[] = {"123", "0000", "9876543210", "1234567890123456"};
  // Each zint case gets its own seed, 50 to 53, so each one sees different random degradations;
  // the writer's symbol below uses a fixed seed of 6.
  std::uint32_t seed = 50;
  for (const auto& data : cases) {
    SCOPED_TRACE(data);
    expectReadsUnderDegradations(zintModules("47", data), BarcodeFormat::MSI, data, {}, seed++);
  }
  MSIWriter writer;
  const BitMatrix matrix = writer.encode("80523", BarcodeFormat::MSI, 0, 0);
  const std::string modules = symbolModules(matrix);
  expectReadsUnderDegradations(modules, BarcodeFormat::MSI, "80523", {}, 6);
}

TEST(MSIReaderTest, LuhnCheckDigit) {
  // Doubling every second digit from the right gives 7→14→5, 6, 5→10→1, 4, 3→6, 2, 1→2, which sum
  // to 26, and (10 - 6) % 10 = 4.
  EXPECT_EQ(MSIReader::CalculateChecksumLuhn("1234567"), 4);
  EXPECT_EQ(MSIReader::CalculateChecksumLuhn("80523"), 4);  // 6 + 2 + 1 + 0 + 7 = 16
  // A non-digit gives -1 rather than a check digit.
  EXPECT_EQ(MSIReader::CalculateChecksumLuhn("12a"), -1);
  // zint's --vers=1 appends the modulo-10 (Luhn) check digit.
  const GreyImage checked = drawModules(zintModules("47", "1234567", {"--vers=1"}), 2);
  const std::vector<std::pair<DecodeHintType, HintValue>> withCheck = {
      {DecodeHintType::ASSUME_MSI_CHECK_DIGIT, true}};
  auto result = readLinear(checked, BarcodeFormat::MSI, false, false, withCheck);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Text(), "12345674");  // the check digit stays in the text
  // "12345675" ends in 5 where its Luhn digit is 4, so with the hint the read must fail.
  EXPECT_EQ(
      readLinear(drawModules(zintModules("47", "12345675"), 2), BarcodeFormat::MSI, false, false, withCheck),
      nullptr);
  // Without the hint, the same symbol reads, so the check digit is enforced only when asked for.
  EXPECT_NE(readLinear(drawModules(zintModules("47", "12345675"), 2), BarcodeFormat::MSI), nullptr);
}
