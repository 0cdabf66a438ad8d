// The ECI table: lookups by value and by name, and the values without an entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kodrin/common/CharacterSetECI.h"
#include "kodrin/core/Errors.h"
#include "support/ExpectError.h"

namespace Kodrin::Common {
namespace {

// Several values share a name: 0 and 2 are both CP437, and 1, 3 and 16 are all ISO-8859-1. 170
// repeats 27's US-ASCII.
TEST(CharacterSetECITest, EveryValueOfTheTable) {
  const std::pair<int, const char*> table[] = {
      {0, "CP437"},         {1, "ISO-8859-1"},    {2, "CP437"},         {3, "ISO-8859-1"},
      {4, "ISO-8859-2"},    {5, "ISO-8859-3"},    {6, "ISO-8859-4"},    {7, "ISO-8859-5"},
      {8, "ISO-8859-6"},    {9, "ISO-8859-7"},    {10, "ISO-8859-8"},   {11, "ISO-8859-9"},
      {12, "ISO-8859-4"},   {13, "ISO-8859-11"},  {15, "ISO-8859-13"},  {16, "ISO-8859-1"},
      {17, "ISO-8859-15"},  {18, "ISO-8859-3"},   {20, "SJIS"},         {21, "WINDOWS-1250"},
      {22, "WINDOWS-1251"}, {23, "WINDOWS-1252"}, {24, "WINDOWS-1256"}, {25, "UTF-16BE"},
      {26, "UTF-8"},        {27, "US-ASCII"},     {170, "US-ASCII"},    {28, "BIG5"},
      {29, "GB18030"},      {30, "EUC-KR"},
  };
  int found = 0;
  // The scan runs past both ends of the table's values so that an unexpected entry outside them is
  // caught too.
  for (int value = -5; value < 1000; value++) {
    auto eci = CharacterSetECI::getCharacterSetECIByValue(value);
    if (!eci) continue;
    found++;
    EXPECT_EQ(eci->Value(), value);
    auto expected =
        std::find_if(std::begin(table), std::end(table), [&](auto& row) { return row.first == value; });
    ASSERT_NE(expected, std::end(table)) << value << " has an entry it should not";
    EXPECT_EQ(eci->EncodingName(), expected->second) << value;
    // The general ECI lookup must return the very same pointer as the character-set lookup.
    EXPECT_EQ(ECI::getECIByValue(value), eci) << "the same shared instance";
  }
  // Matching the count shows that every table row was found by the scan, not just that each found
  // value is correct.
  EXPECT_EQ(found, static_cast<int>(std::size(table)));
  for (int value : {14, 19, 31, 169, 171, 899, 900, -1})
    EXPECT_EQ(CharacterSetECI::getCharacterSetECIByValue(value), nullptr) << value;
}

// The name is raised to upper case before the lookup. Where several values register one name, the
// test expects the later one: "ISO-8859-1" gives 16, not 1 or 3, while "ISO8859_1" gives 3. Names
// such as "ISO-8859-10" map onto an existing value.
TEST(CharacterSetECITest, LookupByNameRaisesLettersAndLaterRegistrationsWin) {
  const std::pair<const char*, int> cases[] = {
      {"UTF-8", 26},  {"utf8", 26},        {"ISO-8859-1", 16},   {"iso-8859-1", 16}, {"ISO8859_1", 3},
      {"CP437", 2},   {"cp437", 2},        {"ISO-8859-4", 12},   {"ISO-8859-3", 18}, {"US-ASCII", 170},
      {"sjis", 20},   {"ISO-8859-10", 12}, {"ISO-8859-16", 18},  {"UNICODEBIG", 25}, {"gbk", 29},
      {"EUC_CN", 29}, {"euc-kr", 30},      {"windows-1252", 23}, {"cp1256", 24},     {"big5", 28},
  };
  for (auto [name, value] : cases) {
    auto eci = CharacterSetECI::getCharacterSetECIByName(name);
    ASSERT_NE(eci, nullptr) << name;
    EXPECT_EQ(eci->Value(), value) << name;
  }
  // Value 16 reports the plain spelling "ISO-8859-1" as its encoding name.
  EXPECT_EQ(CharacterSetECI::getCharacterSetECIByName("ISO-8859-1")->EncodingName(), "ISO-8859-1");
  // The registered key "Shift_JIS" holds lower-case letters, so raising the argument misses it.
  for (const char* name : {"Shift_JIS", "", "KLINGON", "UTF-16", "ISO-8859-12", "windows_1252"})
    EXPECT_EQ(CharacterSetECI::getCharacterSetECIByName(name), nullptr) << name;
}

// Values up to 999999 without an entry give nullptr, including 899 and 900. Negative values and
// values from 1000000 up throw, with the value in the message.
TEST(CharacterSetECITest, GetECIByValueRange) {
  EXPECT_EQ(ECI::getECIByValue(899), nullptr);
  EXPECT_EQ(ECI::getECIByValue(900), nullptr);
  EXPECT_EQ(ECI::getECIByValue(999999), nullptr);
  EXPECT_EQ(ECI::getECIByValue(26)->Value(), 26);
  for (int bad : {1000000, -1, 2147483647})
    Testing::expectArgumentError([&] { ECI::getECIByValue(bad); }, "Bad ECI value: " + std::to_string(bad));
}

}  // namespace
}  // namespace Kodrin::Common
