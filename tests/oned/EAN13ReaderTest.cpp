// The EAN/UPC readers: symbols written by zint (EAN-13, EAN-8, UPC-A, UPC-E, with and without
// add-ons) and by our own writers, read exactly under the degradations of real captures; the
// metadata of add-ons and number prefixes; the EAN-13/UPC-A reconciliation.
#include <gtest/gtest.h>

#include <string>

#include "kodrin/oned/EAN13Reader.h"
#include "kodrin/oned/EAN13Writer.h"
#include "kodrin/oned/EAN8Writer.h"
#include "kodrin/oned/EANManufacturerOrgSupport.h"
#include "kodrin/oned/MultiFormatUPCEANReader.h"
#include "kodrin/oned/UPCAReader.h"
#include "kodrin/oned/UPCAWriter.h"
#include "kodrin/oned/UPCEANExtensionSupport.h"
#include "kodrin/oned/UPCEReader.h"
#include "support/LinearSymbols.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

namespace {

// `digits` with the standard EAN/UPC check digit appended.
std::string withCheck(const std::string& digits) {
  // Each candidate digit from 0 to 9 is appended in turn, and the first one that passes the
  // standard check is returned; for example, "590123412345" gets 7.
  for (char c = '0'; c <= '9'; ++c)
    if (UPCEANReader::checkStandardUPCEANChecksum(digits + c)) return digits + c;
  // If no candidate passes, the digits come back with no check digit.
  return digits;
}

// One zint symbol. In its data, a '+' separates the add-on digits. The format, full text and
// add-on are what the read must give, with an empty add-on meaning none.
struct Case {
  const char* type;  // zint symbology
  std::string data;
  BarcodeFormat format;
  // For UPC-E rows this is ignored: expectRead derives the text from the data instead.
  std::string text;
  std::string addOn;
};

// The cases are built once, on the first call, as a function-local static;
// ReadsZintSymbolsUnderDegradations seeds them in this order.
const std::vector<Case>& zintCases() {
  static const std::vector<Case> cases = {
      {"13", "590123412345", BarcodeFormat::EAN_13, withCheck("590123412345"), ""},
      {"13", "400638133393", BarcodeFormat::EAN_13, withCheck("400638133393"), ""},
      {"13", "978316148410", BarcodeFormat::EAN_13, withCheck("978316148410"), ""},
      {"13", "999999999999", BarcodeFormat::EAN_13, withCheck("999999999999"), ""},
      {"13", "123456789012+12", BarcodeFormat::EAN_13, withCheck("123456789012"), "12"},
      {"13", "978030640615+52495", BarcodeFormat::EAN_13, withCheck("978030640615"), "52495"},
      {"13", "9638507", BarcodeFormat::EAN_8, withCheck("9638507"), ""},
      {"13", "0000000", BarcodeFormat::EAN_8, withCheck("0000000"), ""},
      {"13", "5512345+99", BarcodeFormat::EAN_8, withCheck("5512345"), "99"},
      {"34", "01234567890", BarcodeFormat::UPC_A, withCheck("01234567890"), ""},
      {"34", "72527273070", BarcodeFormat::UPC_A, withCheck("72527273070"), ""},
      {"34", "03600029145+00599", BarcodeFormat::UPC_A, withCheck("03600029145"), "00599"},
      {"37", "0123456", BarcodeFormat::UPC_E,
       "0123456" + std::string(1, withCheck(UPCEReader::convertUPCEtoUPCA("01234560").substr(0, 11)).back()),
       ""},
      {"37", "0654321", BarcodeFormat::UPC_E, "", ""},
      {"37", "1234503", BarcodeFormat::UPC_E, "", ""},
      {"37", "0425261+05", BarcodeFormat::UPC_E, "", "05"},
  };
  return cases;
}

// UPC-E: the check digit is that of the expanded UPC-A number.
std::string upceText(const std::string& seven) {
  // A trailing '0' fills the eighth place the converter reads, since it throws on shorter input.
  // That digit is copied through to the end of the expansion, so only the first eleven digits are
  // kept for the check.
  const std::string upca = UPCEReader::convertUPCEtoUPCA(seven + "0");
  // For "0123456", "01234560" expands to "012345000060"; the first eleven digits give check 5, so
  // the text is "01234565".
  return seven + withCheck(upca.substr(0, 11)).back();
}

void expectRead(const Case& c, const GreyImage& image, bool tryHarder, bool tryInverted,
                const std::string& view) {
  // The trace names the symbology, data and degradation, so a failure inside the loops points to
  // its image.
  SCOPED_TRACE(std::string(c.type) + " " + c.data + " " + view);
  // For UPC-E, the first seven characters of the data drop any "+add-on"; other formats use the
  // stored text.
  const std::string text = c.format == BarcodeFormat::UPC_E ? upceText(c.data.substr(0, 7)) : c.text;
  auto result = readLinear(image, c.format, tryHarder, tryInverted);
  // An ASSERT here returns only from this function, so the caller's loop goes on to the remaining
  // views.
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Text(), text);
  EXPECT_EQ(result->BarcodeFormat(), c.format);
  // Under heavy noise the add-on may be missed on the row that read the symbol (it never fails
  // the symbol), but what is read must be right.
  const auto addOn = metadataOf<std::string>(*result, ResultMetadataType::UPC_EAN_EXTENSION);
  // The comparison is skipped only when no add-on came back on the "noise" view. Any add-on that
  // is returned is still checked, and a missing one fails on every other view.
  if (addOn || view != "noise") {
    EXPECT_EQ(addOn.value_or(""), c.addOn);
  }
}

}  // namespace

TEST(EAN13ReaderTest, ReadsZintSymbolsUnderDegradations) {
  // The seed goes up by one per symbol, so each symbol's degraded images differ from the others'
  // yet repeat from run to run.
  std::uint32_t seed = 1;
  for (const auto& c : zintCases()) {
    const std::string modules = zintModules(c.type, c.data);
    for (const auto& view : degradedSet(modules, seed++))
      expectRead(c, view.image, view.tryHarder, view.tryInverted, view.name);
  }
}

// Symbols from this library's own writers go through the same degradation set, all with seed 7,
// and carry no add-on.
TEST(EAN13ReaderTest, ReadsOwnWriters) {
  struct Own {
    std::string contents;
    BarcodeFormat format;
    std::string text;
  };
  // Shorter contents get a check digit from the writer. The 13- and 8-digit contents already carry
  // a valid one and are read back unchanged.
  const Own cases[] = {
      {"590123412345", BarcodeFormat::EAN_13, withCheck("590123412345")},
      {"0000000000000", BarcodeFormat::EAN_13, "0000000000000"},
      {"96385074", BarcodeFormat::EAN_8, "96385074"},
      {"01234567890", BarcodeFormat::UPC_A, withCheck("01234567890")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contents);
    std::unique_ptr<Writer> writer;
    if (c.format == BarcodeFormat::EAN_13) writer = std::make_unique<EAN13Writer>();
    if (c.format == BarcodeFormat::EAN_8) writer = std::make_unique<EAN8Writer>();
    if (c.format == BarcodeFormat::UPC_A) writer = std::make_unique<UPCAWriter>();
    const BitMatrix matrix = writer->encode(c.contents, c.format, 0, 0);
    // symbolModules turns the written matrix back into a module string, so it is degraded exactly
    // like a zint symbol.
    for (const auto& view : degradedSet(symbolModules(matrix), 7)) {
      SCOPED_TRACE(view.name);
      auto result = readLinear(view.image, c.format, view.tryHarder, view.tryInverted);
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result->Text(), c.text);
      EXPECT_EQ(result->BarcodeFormat(), c.format);
    }
  }
}

TEST(EAN13ReaderTest, AddOnMetadataAndAllowedLengths) {
  struct AddOn {
    std::string addOn;
    std::optional<std::string> price;
    std::optional<int> issue;
  };
  // In these cases a five-digit add-on led by 5 gives a dollar price, one led by 0 a pound price,
  // and one led by 3 a bare amount of its last four digits. 90000 gives no price, while 99991 and
  // 99990 give fixed texts. A two-digit add-on gives only an issue number, its own value.
  const AddOn cases[] = {
      {"52495", "$24.95", std::nullopt},
      {"51234", "$12.34", std::nullopt},
      {"00599", "\u00A35.99", std::nullopt},
      {"90000", std::nullopt, std::nullopt},
      {"99991", "0.00", std::nullopt},
      {"99990", "Used", std::nullopt},
      {"34567", "45.67", std::nullopt},
      {"05", std::nullopt, 5},
      {"99", std::nullopt, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.addOn);
    // Each add-on is drawn after the same book number, at 2 pixels per module.
    const GreyImage image = drawModules(zintModules("13", "978030640615+" + c.addOn), 2);
    auto result = readLinear(image, BarcodeFormat::EAN_13);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(metadataOf<std::string>(*result, ResultMetadataType::UPC_EAN_EXTENSION), c.addOn);
    EXPECT_EQ(metadataOf<std::string>(*result, ResultMetadataType::SUGGESTED_PRICE), c.price);
    EXPECT_EQ(metadataOf<int>(*result, ResultMetadataType::ISSUE_NUMBER), c.issue);
    EXPECT_EQ(metadataOf<std::string>(*result, ResultMetadataType::POSSIBLE_COUNTRY),
              std::nullopt);  // 978: books
    ASSERT_TRUE(result->ResultPoints());
    EXPECT_EQ(result->ResultPoints()->size(), 4u);  // the main symbol's ends and the add-on's
  }

  const GreyImage twoDigits = drawModules(zintModules("13", "400638133393+12"), 2);
  const GreyImage none = drawModules(zintModules("13", "400638133393"), 2);
  // With only five-digit add-ons allowed, a symbol followed by a two-digit add-on is not read at
  // all, while one with no add-on still is. Allowing 2 and 5 makes the first readable again.
  const std::vector<std::pair<DecodeHintType, HintValue>> onlyFive = {
      {DecodeHintType::ALLOWED_EAN_EXTENSIONS, std::vector<int>{5}}};
  EXPECT_EQ(readLinear(twoDigits, BarcodeFormat::EAN_13, false, false, onlyFive), nullptr);
  auto plain = readLinear(none, BarcodeFormat::EAN_13, false, false, onlyFive);
  ASSERT_NE(plain, nullptr);
  // Prefix 400 gives "DE", as the lookup of "4001" below does.
  EXPECT_EQ(metadataOf<std::string>(*plain, ResultMetadataType::POSSIBLE_COUNTRY), "DE");
  EXPECT_NE(readLinear(twoDigits, BarcodeFormat::EAN_13, false, false,
                       {{DecodeHintType::ALLOWED_EAN_EXTENSIONS, std::vector<int>{2, 5}}}),
            nullptr);
}

TEST(EAN13ReaderTest, EAN13WithLeadingZeroIsUPCA) {
  // zint appends check digit 5 to "001234567890". The leading zero makes the symbol a UPC-A
  // "012345678905" inside an EAN-13.
  const GreyImage image = drawModules(zintModules("13", "001234567890"), 2);
  // No format hints: the group reconciles to UPC-A and keeps the EAN-13 metadata.
  auto any = readLinear(image, std::nullopt);
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(any->BarcodeFormat(), BarcodeFormat::UPC_A);
  EXPECT_EQ(any->Text(), "012345678905");
  EXPECT_EQ(metadataOf<std::string>(*any, ResultMetadataType::POSSIBLE_COUNTRY), "US/CA");
  auto ean = readLinear(image, BarcodeFormat::EAN_13);
  ASSERT_NE(ean, nullptr);
  EXPECT_EQ(ean->BarcodeFormat(), BarcodeFormat::EAN_13);
  EXPECT_EQ(ean->Text(), "0012345678905");

  // The UPC-A reader alone carries the EAN-13 metadata over too (the add-on and its price).
  const std::string modules = zintModules("13", "001234567890+52495");
  // The row is set straight from the modules, one bit per module with 20 blank bits each side, so
  // no binarisation is involved.
  BitArray row(static_cast<int>(modules.size()) + 40);
  for (std::size_t i = 0; i < modules.size(); ++i)
    if (modules[i] == '1') row.set(static_cast<int>(i) + 20);
  UPCAReader upca;
  // decodeRow is called with row number 0 and null hints.
  auto direct = upca.decodeRow(0, row, nullptr);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->Text(), "012345678905");
  EXPECT_EQ(direct->BarcodeFormat(), BarcodeFormat::UPC_A);
  EXPECT_EQ(metadataOf<std::string>(*direct, ResultMetadataType::SUGGESTED_PRICE), "$24.95");
  EXPECT_EQ(metadataOf<std::string>(*direct, ResultMetadataType::POSSIBLE_COUNTRY), "US/CA");
  // Without a leading zero it is no UPC-A.
  BitArray other(200);
  const std::string eanModules = zintModules("13", "400638133393");
  for (std::size_t i = 0; i < eanModules.size(); ++i)
    if (eanModules[i] == '1') other.set(static_cast<int>(i) + 20);
  // With prefix 4, the UPC-A reader refuses the row that the EAN-13 reader reads.
  EXPECT_EQ(upca.decodeRow(0, other, nullptr), nullptr);
  EAN13Reader ean13;
  EXPECT_NE(ean13.decodeRow(0, other, nullptr), nullptr);
}

TEST(EAN13ReaderTest, QuietZonesAreRequired) {
  const std::string modules = zintModules("13", "400638133393");
  // With 0 or 2 blank modules each side the row is rejected, while the four-module margin after
  // the loop is enough.
  for (int quiet : {0, 2}) {
    SCOPED_TRACE(quiet);
    // A guard closer to the image edge than its own width, and an end guard with no white after.
    BitArray row(static_cast<int>(modules.size()) + 2 * quiet);
    for (std::size_t i = 0; i < modules.size(); ++i)
      if (modules[i] == '1') row.set(static_cast<int>(i) + quiet);
    EAN13Reader reader;
    EXPECT_EQ(reader.decodeRow(0, row, nullptr), nullptr);
  }
  BitArray row(static_cast<int>(modules.size()) + 8);
  for (std::size_t i = 0; i < modules.size(); ++i)
    if (modules[i] == '1') row.set(static_cast<int>(i) + 4);
  EAN13Reader reader;
  EXPECT_NE(reader.decodeRow(0, row, nullptr), nullptr);
}

// Country prefixes, UPC-E expansion and the five-digit add-on checksum are tested directly,
// without images.
TEST(EAN13ReaderTest, CountryPrefixesAndConversions) {
  EANManufacturerOrgSupport support;
  const std::pair<const char*, std::optional<std::string>> prefixes[] = {
      {"0001", "US/CA"},      {"0191", "US/CA"}, {"0201", std::nullopt}, {"1401", std::nullopt},
      {"4001", "DE"},         {"4401", "DE"},    {"4411", std::nullopt}, {"9581", "MO"},
      {"9591", std::nullopt}, {"7541", "CA"},    {"12", std::nullopt},   {"x00", std::nullopt}};
  // In these cases the answer follows the first three digits: 000 and 019 give US/CA, 400 and 440
  // give DE, 754 gives CA and 958 gives MO. 020, 140, 441 and 959 give nothing, and so do a
  // two-character code and one with a letter.
  for (const auto& [code, id] : prefixes) EXPECT_EQ(support.lookupCountryIdentifier(code), id) << code;

  // The sixth digit picks the expansion. Here 5 keeps a five-digit manufacturer and ends with that
  // digit, 0 follows the first two digits with it and moves the last three digits to the end, and
  // 3 and 4 cut the manufacturer at three and four digits. The eighth digit is copied through.
  EXPECT_EQ(UPCEReader::convertUPCEtoUPCA("01234565"), "012345000065");
  EXPECT_EQ(UPCEReader::convertUPCEtoUPCA("01234505"), "012000003455");
  EXPECT_EQ(UPCEReader::convertUPCEtoUPCA("01234535"), "012300000455");
  EXPECT_EQ(UPCEReader::convertUPCEtoUPCA("01234545"), "012340000055");
  EXPECT_THROW(UPCEReader::convertUPCEtoUPCA("0123"), IndexOutOfRangeException);
  // Worked through: 5+4+5 = 14 at the first, third and fifth places, 2+9 = 11 at the others, 3 ×
  // 47 = 141, leaving 1.
  EXPECT_EQ(UPCEANExtension5Support::extensionChecksum("52495"), 1);  // 3 x (3 x 11 + 14) mod 10
}
