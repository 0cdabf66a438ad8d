// The Code 39 reader: zint's and our writer's symbols read exactly under degradations, the
// modulo-43 check character, full-ASCII (extended) mode and its relaxed form, quiet zones.
#include <gtest/gtest.h>

#include "kodrin/oned/Code39Reader.h"
#include "kodrin/oned/Code39Tables.h"
#include "kodrin/oned/Code39Writer.h"
#include "support/LinearSymbols.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

namespace {

using Hints = std::vector<std::pair<DecodeHintType, HintValue>>;

// The modules as a row with `quiet` white modules on each side, one pixel per module.
BitArray rowOf(const std::string& modules, int quiet = 10) {
  BitArray row(static_cast<int>(modules.size()) + 2 * quiet);
  for (std::size_t i = 0; i < modules.size(); ++i)
    if (modules[i] == '1') row.set(static_cast<int>(i) + quiet);
  return row;
}

std::optional<std::string> decode(Code39Reader& reader, const BitArray& row, const Hints& hints = {}) {
  auto map = std::make_shared<DecodeHints>();
  for (const auto& [k, v] : hints) map->set(k, v);
  auto result = reader.decodeRow(0, row, map);
  if (!result) return std::nullopt;
  return result->Text();
}

// The modules of `chars` (start and stop included), wide = 3 narrow, one narrow gap between
// characters, straight from the character table.
std::string code39Modules(const std::string& chars) {
  std::string modules;
  for (char c : chars) {
    const int pattern = Code39Tables::CHARACTER_ENCODINGS[Code39Tables::ALPHABET_STRING.find(c)];
    for (int i = 0; i < 9; ++i) modules.append(((pattern >> (8 - i)) & 1) ? 3 : 1, i % 2 == 0 ? '1' : '0');
    modules += '0';
  }
  modules.pop_back();
  return modules;
}

}  // namespace

TEST(Code39ReaderTest, ReadsZintSymbolsUnderDegradations) {
  const std::pair<std::string, std::string> cases[] = {
      {"A", "A"},
      {"0123456789", "0123456789"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"-. $/+%", "-. $/+%"},
      {"CODE 39-1.5", "CODE 39-1.5"},
  };
  std::uint32_t seed = 10;
  for (const auto& [data, text] : cases) {
    SCOPED_TRACE(data);
    expectReadsUnderDegradations(zintModules("8", data), BarcodeFormat::CODE_39, text, {}, seed++);
  }
}

TEST(Code39ReaderTest, CheckCharacter) {
  // zint appends the modulo-43 check character with --vers=1.
  const std::string modules = zintModules("8", "CODE39", {"--vers=1"});
  auto with = readLinear(drawModules(modules, 2), BarcodeFormat::CODE_39, false, false,
                         {{DecodeHintType::ASSUME_CODE_39_CHECK_DIGIT, true}});
  ASSERT_NE(with, nullptr);
  EXPECT_EQ(with->Text(), "CODE39");
  auto without = readLinear(drawModules(modules, 2), BarcodeFormat::CODE_39);
  ASSERT_NE(without, nullptr);
  EXPECT_EQ(without->Text(), "CODE39W");  // the check character stays when not asked for
  // A last character that is not the check: no result.
  EXPECT_EQ(readLinear(drawModules(zintModules("8", "CODE39X"), 2), BarcodeFormat::CODE_39, false, false,
                       {{DecodeHintType::ASSUME_CODE_39_CHECK_DIGIT, true}}),
            nullptr);

  Code39Reader reader(true, false);
  // Only start and stop: nothing to check, and no text.
  EXPECT_EQ(decode(reader, rowOf(code39Modules("**"))), std::nullopt);
  EXPECT_EQ(decode(reader, rowOf(code39Modules("*AA*"))), "A");
  Code39Reader plain;
  EXPECT_EQ(decode(plain, rowOf(code39Modules("**"))), std::nullopt);
}

TEST(Code39ReaderTest, ExtendedMode) {
  const Hints extended = {{DecodeHintType::USE_CODE_39_EXTENDED_MODE, true}};
  // zint's full-ASCII Code 39 (-b 9) writes the shift pairs; every class of them.
  const std::string all = "aZ\r\x01!/:;?[_{~@`\x7f\x1b";
  for (const std::string& data : {std::string("hello World"), std::string("a+b=c; (x)"), all}) {
    SCOPED_TRACE(data);
    auto result =
        readLinear(drawModules(zintModules("9", data), 2), BarcodeFormat::CODE_39, false, false, extended);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Text(), data);
  }
  expectReadsUnderDegradations(zintModules("9", "Mixed case 123!"), BarcodeFormat::CODE_39, "Mixed case 123!",
                               extended, 3);

  EXPECT_EQ(Code39Reader::decodeExtended("+A$M/A"), std::string("a\r!"));
  EXPECT_EQ(Code39Reader::decodeExtended("%U"), std::string(1, '\0'));
  EXPECT_EQ(Code39Reader::decodeExtended("+1"), std::nullopt);
  EXPECT_EQ(Code39Reader::decodeExtended("AB+"), std::nullopt);  // a shift with nothing after it

  // "+1" is no pair: no result, unless relaxed, which returns the undecoded text.
  const std::string modules = zintModules("8", "A+1");
  // (The reader facade relaxes extended mode by default: switch that off here.)
  Hints strictHints = extended;
  strictHints.push_back({DecodeHintType::RELAXED_CODE_39_EXTENDED_MODE, false});
  auto strict = readLinear(drawModules(modules, 2), BarcodeFormat::CODE_39, false, false, strictHints);
  EXPECT_EQ(strict, nullptr) << *strict->Text();
  Hints relaxed = extended;
  relaxed.push_back({DecodeHintType::RELAXED_CODE_39_EXTENDED_MODE, true});
  auto r = readLinear(drawModules(modules, 2), BarcodeFormat::CODE_39, false, false, relaxed);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Text(), "A+1");
}

TEST(Code39ReaderTest, OwnWriterAndQuietZones) {
  Code39Writer writer;
  const BitMatrix matrix = writer.encode("KODRIN-39", BarcodeFormat::CODE_39, 0, 0);
  const std::string modules = symbolModules(matrix);
  expectReadsUnderDegradations(modules, BarcodeFormat::CODE_39, "KODRIN-39", {}, 5);

  Code39Reader reader;
  EXPECT_EQ(decode(reader, rowOf(modules, 10)), "KODRIN-39");
  // The stop reaching the row's end is accepted; a stop followed by too little white is not.
  EXPECT_EQ(decode(reader, rowOf(modules + "0001", 10)), std::nullopt);
  BitArray flush(static_cast<int>(modules.size()) + 10);
  for (std::size_t i = 0; i < modules.size(); ++i)
    if (modules[i] == '1') flush.set(static_cast<int>(i) + 10);
  EXPECT_EQ(decode(reader, flush), "KODRIN-39");
  // No quiet zone before the start: no result.
  EXPECT_EQ(decode(reader, rowOf("1111" + modules, 0)), std::nullopt);
}
