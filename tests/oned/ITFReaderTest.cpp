// The ITF reader: zint's and our writer's symbols read exactly under degradations, the allowed
// lengths, and quiet zones.
#include <gtest/gtest.h>

#include "kodrin/oned/ITFReader.h"
#include "kodrin/oned/ITFWriter.h"
#include "support/LinearSymbols.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

TEST(ITFReaderTest, ReadsZintSymbolsUnderDegradations) {
  const std::string cases[] = {"123456", "00000000", "9876543210", "12345678901234",
                               "0123456789012345678901234567"};
  std::uint32_t seed = 30;
  for (const auto& data : cases) {
    SCOPED_TRACE(data);
    expectReadsUnderDegradations(zintModules("3", data), BarcodeFormat::ITF, data, {}, seed++);
  }
}

TEST(ITFReaderTest, OwnWriter) {
  ITFWriter writer;
  const BitMatrix matrix = writer.encode("30712345000010", BarcodeFormat::ITF, 0, 0);
  const std::string modules = symbolModules(matrix);
  expectReadsUnderDegradations(modules, BarcodeFormat::ITF, "30712345000010", {}, 3);
}

TEST(ITFReaderTest, AllowedLengths) {
  const GreyImage four = drawModules(zintModules("3", "1234"), 2);
  EXPECT_EQ(readLinear(four, BarcodeFormat::ITF), nullptr);
  auto allowed = readLinear(four, BarcodeFormat::ITF, false, false,
                            {{DecodeHintType::ALLOWED_LENGTHS, std::vector<int>{4}}});
  ASSERT_NE(allowed, nullptr);
  EXPECT_EQ(allowed->Text(), "1234");
  // 16 digits are always accepted; 2 digits only when allowed.
  auto sixteen = readLinear(drawModules(zintModules("3", "1234567890123456"), 2), BarcodeFormat::ITF, false,
                            false, {{DecodeHintType::ALLOWED_LENGTHS, std::vector<int>{4}}});
  ASSERT_NE(sixteen, nullptr);
  EXPECT_EQ(sixteen->Text(), "1234567890123456");
  EXPECT_EQ(readLinear(drawModules(zintModules("3", "12"), 2), BarcodeFormat::ITF), nullptr);
}

TEST(ITFReaderTest, QuietZonesAndRowLeftUnchanged) {
  const std::string modules = zintModules("3", "123456");
  ITFReader reader;
  // A quiet zone shorter than ten narrow modules is accepted only at the row's very edge; a bar
  // 3 or 9 modules before the start (or after the end) rejects the symbol.
  for (int quiet : {0, 3, 10}) {
    for (int barAt : {0, 3, 9}) {
      SCOPED_TRACE(std::to_string(quiet) + " " + std::to_string(barAt));
      const int margin = barAt ? 12 : quiet;
      BitArray row(static_cast<int>(modules.size()) + 2 * margin);
      for (std::size_t i = 0; i < modules.size(); ++i)
        if (modules[i] == '1') row.set(static_cast<int>(i) + margin);
      if (barAt) row.set(margin - barAt - 1);
      const BitArray before = row;
      auto result = reader.decodeRow(0, row, nullptr);
      EXPECT_EQ(result != nullptr, barAt == 0);
      EXPECT_EQ(row, before);
      if (barAt) {
        row.reverse();
        EXPECT_EQ(reader.decodeRow(0, row, nullptr), nullptr);
      }
    }
  }
}
