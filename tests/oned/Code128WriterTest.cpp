// Code 128 writer: code set choice, check symbol, function characters, and zbar reading it back.
#include <gtest/gtest.h>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/Code128Reader.h"
#include "kodrin/oned/Code128Writer.h"
#include "support/PeerTools.h"
#include "support/ZbarRoundTrip.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

namespace {

// The symbol values of a module row, found by matching each 11-module character against the table.
std::vector<int> symbolValues(const std::vector<bool>& modules) {
  std::vector<int> values;
  std::size_t pos = 0;
  while (pos + 11 <= modules.size()) {
    int match = -1;
    for (int v = 0; v < 107 && match < 0; v++) {
      std::size_t p = pos;
      bool color = true, same = true;
      for (int k = 0; k < 6 && same; k++, color = !color)
        for (int w = 0; w < Code128Reader::CODE_PATTERNS[v][k]; w++) same = same && modules[p++] == color;
      if (same) match = v;
    }
    if (match < 0) return values;
    values.push_back(match);
    pos += 11;
    if (match == Code128Reader::CODE_STOP) break;
  }
  EXPECT_EQ(pos + 2, modules.size()) << "the stop character ends with a 2-module bar";
  return values;
}

std::vector<int> encodeValues(const std::string& contents, bool forceB = false) {
  Code128Writer writer;
  EncodeHints hints;
  hints.set(EncodeHintType::CODE128_FORCE_CODESET_B, forceB);
  hints.set(EncodeHintType::MARGIN, 0);
  const BitMatrix m = writer.encode(contents, BarcodeFormat::CODE_128, 0, 0, &hints);
  std::vector<bool> modules;
  for (int x = 0; x < m.Width(); x++) modules.push_back(m.get(x, 0));
  return symbolValues(modules);
}

// The check symbol: start and first data symbol weigh 1, then 2, 3, ...
int checkOf(const std::vector<int>& values) {
  int sum = values[0];
  for (std::size_t i = 1; i < values.size(); i++) sum += values[i] * static_cast<int>(i);
  return sum % 103;
}

std::vector<int> withCheckAndStop(std::vector<int> values) {
  values.push_back(checkOf(values));
  values.push_back(106);
  return values;
}

std::string printableAscii(char from, char to) {
  std::string s;
  for (char c = from; c <= to; c++) s += c;
  return s;
}

}  // namespace

TEST(Code128Writer, ChoosesCodeSetsAsDesigned) {
  struct Case {
    const char* contents;
    std::vector<int> values;  // without check and stop
  };
  const Case cases[] = {
      {"123456", {105, 12, 34, 56}},                                       // start C throughout
      {"12345", {105, 12, 34, 100, '5' - 32}},                             // odd digit finished in set B
      {"abc1234", {104, 'a' - 32, 'b' - 32, 'c' - 32, 99, 12, 34}},        // four digits switch to C
      {"ab123", {104, 'a' - 32, 'b' - 32, '1' - 32, '2' - 32, '3' - 32}},  // three digits stay in B
      {"1234ab", {105, 12, 34, 100, 'a' - 32, 'b' - 32}},
      {"A", {104, 'A' - 32}},
      {"\u00f1"
       "1234",
       {105, 102, 12, 34}},  // FNC1 first, then set C
      {"12\u00f1"
       "34",
       {105, 12, 102, 34}},                                   // FNC1 inside a set C run
      {"a\u00f2\u00f3\u00f4", {104, 'a' - 32, 97, 96, 100}},  // FNC2, FNC3, FNC4 in set B
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contents);
    EXPECT_EQ(encodeValues(c.contents), withCheckAndStop(c.values));
  }
}

TEST(Code128Writer, ForceCodesetBNeverUsesSetC) {
  EXPECT_EQ(encodeValues("123456", true), withCheckAndStop({104, 17, 18, 19, 20, 21, 22}));
  // The flag is read afresh at every call: the same writer goes back to set C without it.
  Code128Writer writer;
  EncodeHints force;
  force.set(EncodeHintType::CODE128_FORCE_CODESET_B, true);
  const BitMatrix forced = writer.encode("123456", BarcodeFormat::CODE_128, 0, 0, &force);
  const BitMatrix plain = writer.encode("123456", BarcodeFormat::CODE_128, 0, 0);
  EXPECT_GT(forced.Width(), plain.Width());
  EXPECT_EQ(plain, Code128Writer().encode("123456", BarcodeFormat::CODE_128, 0, 0));
}

TEST(Code128Writer, CheckSymbolWeighsStartAndFirstDataSymbolOne) {
  // "AB": 104 + 33 x 1 + 34 x 2 = 205, 205 mod 103 = 102.
  EXPECT_EQ(encodeValues("AB"), (std::vector<int>{104, 33, 34, 102, 106}));
  // A switch symbol counts with the weight of its position: 105 + 12 + 34 x 2 + 100 x 3 + 21 x 4.
  EXPECT_EQ(encodeValues("12345")[5], (105 + 12 + 34 * 2 + 100 * 3 + 21 * 4) % 103);
}

TEST(Code128Writer, AnFnc1ThatWouldSplitADigitPairMovesTheDigitToSetB) {
  // "1" FNC1 "234": set C would have to pair "1" with the FNC1; the digit goes to set B instead.
  const auto values = encodeValues(
      "1\u00f1"
      "234");
  EXPECT_EQ(values, withCheckAndStop({104, '1' - 32, 102, '2' - 32, '3' - 32, '4' - 32}));
  // Inside a longer run the pair before the FNC1 stays in C, the odd digit moves to B, and the
  // FNC1 with the four digits after it goes back to C.
  EXPECT_EQ(encodeValues("123\u00f1"
                         "4567"),
            withCheckAndStop({105, 12, 100, '3' - 32, 99, 102, 45, 67}));
}

TEST(Code128Writer, LengthAndCharacterLimits) {
  Code128Writer writer;
  EXPECT_NO_THROW(writer.encode(std::string(80, 'x')));
  const std::string tooLong(81, 'x');
  EXPECT_THROW(
      {
        try {
          writer.encode(tooLong);
        } catch (const ArgumentException& e) {
          EXPECT_STREQ(e.what(), "Contents length should be between 1 and 80 characters, but got 81");
          throw;
        }
      },
      ArgumentException);
  // 80 characters, counted as characters: the function escapes are two bytes each in UTF-8.
  std::string escapes;
  for (int i = 0; i < 80; i++) escapes += "\u00f1";
  EXPECT_NO_THROW(writer.encode(escapes));
}

TEST(Code128Writer, ZbarReadsItBack) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: run scripts/install-deps.sh";
  std::string allPairs;
  for (int i = 0; i < 100; i++) allPairs += std::to_string(i / 10) + std::to_string(i % 10);
  std::vector<std::string> cases = {
      "a",                       // shortest
      "7",                       // one digit: set B
      std::string(80, 'Z'),      // longest
      printableAscii(' ', 'O'),  // every printable character, in two texts
      printableAscii('P', '~'),
      allPairs.substr(0, 80),  // every set C value, in three texts
      allPairs.substr(80, 80),
      allPairs.substr(160),
      "12345",       // odd digit run
      "abc1234def",  // B -> C -> B
      "ab123",       // short digit run stays in B
      "Hello, World!",
      "ABC-12345678-xyz",
  };
  Code128Writer writer;
  auto readings = zbarReadBack(writer, BarcodeFormat::CODE_128, cases, zbarOnly("code128"));
  // Digits forced into set B.
  EncodeHints forceB;
  forceB.set(EncodeHintType::CODE128_FORCE_CODESET_B, true);
  for (auto& r : zbarReadBack(writer, BarcodeFormat::CODE_128, {"0123456789"}, zbarOnly("code128"), &forceB))
    readings.push_back(r);
  cases.push_back("0123456789");
  expectReadBack("CODE_128", cases, cases, readings);
}
