// MaxiCode decoding below the reader: zint's module grids through the decoder (every mode, with
// errors to correct), and the code sets, shifts and carrier message on hand-made codewords.
#include <gtest/gtest.h>

#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"
#include "kodrin/maxicode/decoder/BitMatrixParser.h"
#include "kodrin/maxicode/decoder/DecodedBitStreamParser.h"
#include "kodrin/maxicode/decoder/Decoder.h"
#include "support/ExpectError.h"
#include "support/PeerTools.h"

using namespace Kodrin;
using namespace Kodrin::Testing;
using namespace Kodrin::MaxiCode::Internal;
using P = DecodedBitStreamParser;

namespace {

BitMatrix zintGrid(const std::string& data, const std::vector<std::string>& args) {
  const auto rows = zintDump("MAXICODE", data, args);
  EXPECT_EQ(rows.size(), 33u);
  BitMatrix grid(30, 33);
  for (int y = 0; y < 33 && y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < 30; ++x)
      if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '1') grid.set(x, y);
  return grid;
}

// Codewords of set A for text of capitals, digits and spaces.
std::uint8_t setA(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 1);
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0' + 48);
  if (c == ' ') return 32;
  ADD_FAILURE() << "no set A codeword for " << c;
  return 0;
}

// 94 data codewords of mode 4: the mode, then `message`, padded with PAD (33 in set A).
std::vector<std::uint8_t> mode4(const std::vector<std::uint8_t>& message) {
  std::vector<std::uint8_t> bytes(94, 33);
  bytes[0] = 4;
  std::copy(message.begin(), message.end(), bytes.begin() + 1);
  return bytes;
}

std::string text(const std::vector<std::uint8_t>& bytes, int mode = 4) {
  auto result = P::decode(bytes, mode);
  return result ? *result->Text() : "<none>";
}

std::string utf8(char32_t c) {
  return toUtf8(std::u32string(1, c));
}

}  // namespace

TEST(MaxiCodeDecoderTest, ZintGridsEveryMode) {
  if (!haveProgram("zint")) FAIL() << "zint is missing: run scripts/install-deps.sh";
  const std::string GS = "\x1d";
  const std::string RS = "\x1e";
  struct Case {
    std::string data;
    std::vector<std::string> args;
    std::optional<std::string> text;
    const char* ecLevel;
  };
  const std::string longText =
      "MAXICODE CARRIES UP TO 93 CHARACTERS IN MODE 4: THE QUICK BROWN FOX JUMPS OVER 13 LAZY DOGS.";
  const std::vector<Case> cases = {
      {"Hello World",
       {"--mode=2", "--primary=152382802840001"},
       "152382802" + GS + "840" + GS + "001" + GS + "Hello World",
       "2"},
      {"x", {"--mode=2", "--primary=000000123840999"}, "000000123" + GS + "840" + GS + "999" + GS + "x", "2"},
      {"[)>\\R01\\G96123456\\G1Z12\\GUPSN\\R\\E",
       {"--mode=2", "--primary=152382802840001", "--esc"},
       "[)>" + RS + "01" + GS + "96152382802" + GS + "840" + GS + "001" + GS + "123456" + GS + "1Z12" + GS +
           "UPSN" + RS + "\x04",
       "2"},
      {"abc", {"--mode=3", "--primary=B1050056999"}, "B1050 " + GS + "056" + GS + "999" + GS + "abc", "3"},
      {"ABCDEFGH",
       {"--mode=3", "--primary=ZK4VR7826001"},
       "ZK4VR7" + GS + "826" + GS + "001" + GS + "ABCDEFGH",
       "3"},
      {longText, {"--mode=4"}, longText, "4"},
      {"123456789012345678 digits and accents \xc3\xa9\xc3\xa0\xc3\x9f and \x01 controls",
       {"--mode=4"},
       "123456789012345678 digits and accents \xc3\xa9\xc3\xa0\xc3\x9f and \x01 controls",
       "4"},
      {"Mode 5 keeps more check codewords", {"--mode=5"}, "Mode 5 keeps more check codewords", "5"},
      {std::string(77, 'E'), {"--mode=5"}, std::string(77, 'E'), "5"},
      {"Reader programming", {"--mode=6"}, std::nullopt, ""},  // mode 6 is not read
  };
  Decoder decoder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data + " " + c.args[0]);
    const BitMatrix grid = zintGrid(c.data, c.args);
    auto result = decoder.decode(grid);
    if (!c.text) {
      EXPECT_EQ(result, nullptr);
      continue;
    }
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Text(), c.text);
    EXPECT_EQ(result->ECLevel(), c.ecLevel);
    EXPECT_EQ(result->RawBytes()->size(), c.args[0] == "--mode=5" ? 78u : 94u);
  }
}

TEST(MaxiCodeDecoderTest, CorrectsErrorsUpToItsCapacity) {
  if (!haveProgram("zint")) FAIL() << "zint is missing: run scripts/install-deps.sh";
  const std::string message = "Errors in the secondary message are corrected block by block";
  const BitMatrix clean = zintGrid(message, {"--mode=4"});
  // Flip one module in each of `n` codewords of the secondary message (codewords 20 onward), the
  // even and odd blocks alike; 40 check codewords per 2 blocks correct 10 errors in each.
  auto damaged = [&](int n) {
    BitMatrix grid = clean;
    int flipped = 0;
    for (int y = 0; y < 33 && flipped < n; ++y)
      for (int x = 0; x < 30 && flipped < n; ++x) {
        const int bit = BitMatrixParser::bitNumber(x, y);
        // The first bit of codewords 20, 21, 22, ...
        if (bit >= 120 && bit % 6 == 0 && bit / 6 - 20 < n) {
          grid.flip(x, y);
          ++flipped;
        }
      }
    return grid;
  };
  Decoder decoder;
  auto ok = decoder.decode(damaged(20));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Text(), message);
  EXPECT_EQ(decoder.decode(damaged(44)), nullptr);
}

TEST(MaxiCodeDecoderTest, GridSizeAndBitMap) {
  expectArgumentError([] { BitMatrixParser parser(BitMatrix(30, 32)); }, "the grid must be 30 x 33 modules");
  EXPECT_EQ(BitMatrixParser::bitNumber(0, 0), 121);
  EXPECT_EQ(BitMatrixParser::bitNumber(29, 0), -1);
  EXPECT_EQ(BitMatrixParser::bitNumber(29, 32), 862);
  EXPECT_THROW(BitMatrixParser::bitNumber(30, 0), IndexOutOfRangeException);
  // An empty grid is 144 zero codewords, which no mode accepts.
  EXPECT_EQ(BitMatrixParser(BitMatrix(30, 33)).readCodewords(), std::vector<std::uint8_t>(144, 0));
  EXPECT_EQ(Decoder().decode(BitMatrix(30, 33)), nullptr);
}

TEST(MaxiCodeDecoderTest, CodeSetsShiftsAndLatches) {
  // Trailing pads go; pads inside stay as their private-use character. An ECI takes its number
  // from the codewords after it (here 3, ISO-8859-1, in one codeword; 26, UTF-8, the bytes of
  // set C to E read as UTF-8), and without one it stays as its private-use character.
  EXPECT_EQ(text(mode4({setA('A'), setA('B')})), "AB");
  EXPECT_EQ(text(mode4({setA('A'), 33, setA('B'), 27, 3, setA('C')})), "A" + utf8(P::PAD) + "BC");
  // 0xC3 0xA9 ("é" in UTF-8): SHIFTC (60) then 3, SHIFTE (62) then 44 give U+00C3 and U+00A9.
  EXPECT_EQ(text(mode4({setA('A'), 27, 26, 60, 3, 62, 44})), "A\xc3\xa9");
  EXPECT_EQ(text(mode4({setA('A'), 27, 63})), "A" + utf8(P::ECI));
  // SHIFTB (59) in set A takes one codeword from set B; LATCHB (63) stays.
  EXPECT_EQ(text(mode4({59, 1, 1, 63, 1, 2, 63 /* LATCHA in B */, 1})), "aAabA");
  // TWOSHIFTA (56) and THREESHIFTA (57) in set B: two or three codewords of set A.
  EXPECT_EQ(text(mode4({63, 1, 56, 1, 2, 1, 57, 1, 2, 3, 1})), "aABaABCa");
  // SHIFTC (60) then LOCK (60 in set C) stays in set C; SHIFTD then LOCK stays in D.
  EXPECT_EQ(text(mode4({60, 60, 1, 2, 58 /* LATCHA */, 1})),
            "\xc3\x81\xc3\x82"
            "A");
  EXPECT_EQ(text(mode4({61, 61, 1, 1, 58, 1})),
            "\xc3\xa1\xc3\xa1"
            "A");
  // SHIFTE (62): set E control characters.
  EXPECT_EQ(text(mode4({62, 1, 1})),
            "\x01"
            "A");
  // NS (31): nine digits in five codewords, zero-padded.
  EXPECT_EQ(text(mode4({31, 0, 0, 0, 1, 2, setA('X')})), "000000066X");
  EXPECT_EQ(text(mode4({31, 59, 38, 44, 39, 63})), "999999999");
}

TEST(MaxiCodeDecoderTest, NumericShiftAtTheEndStopsTheMessage) {
  // NS among the last five codewords has no digits to read: the message ends there.
  std::vector<std::uint8_t> bytes(94, setA('A'));
  bytes[0] = 4;
  bytes[91] = 31;
  EXPECT_EQ(text(bytes), std::string(90, 'A'));
}

TEST(MaxiCodeDecoderTest, CarrierMessage) {
  // Mode 2: postal code 30 bits, its length 6 bits, country and class of service 10 bits each,
  // spread over the primary codewords. Built through the bit lists of the standard.
  auto primary = [](long long postcode, int length, int country, int service) {
    std::vector<std::uint8_t> bytes(94, 33);
    bytes[0] = 2;
    auto put = [&](std::initializer_list<int> bits, long long value) {
      int i = static_cast<int>(bits.size()) - 1;
      for (int bit : bits) {
        if ((value >> i) & 1)
          bytes[static_cast<std::size_t>((bit - 1) / 6)] |=
              static_cast<std::uint8_t>(1 << (5 - (bit - 1) % 6));
        --i;
      }
    };
    std::fill_n(bytes.begin(), 10, 0);
    bytes[0] = 2;
    put({33, 34, 35, 36, 25, 26, 27, 28, 29, 30, 19, 20, 21, 22, 23,
         24, 13, 14, 15, 16, 17, 18, 7,  8,  9,  10, 11, 12, 1,  2},
        postcode);
    put({39, 40, 41, 42, 31, 32}, length);
    put({53, 54, 43, 44, 45, 46, 47, 48, 37, 38}, country);
    put({55, 56, 57, 58, 59, 60, 49, 50, 51, 52}, service);
    return bytes;
  };
  EXPECT_EQ(text(primary(12345, 9, 840, 1), 2),
            "000012345\x1d"
            "840\x1d"
            "001\x1d");
  EXPECT_EQ(text(primary(12345, 0, 7, 12), 2),
            "12345\x1d"
            "007\x1d"
            "012\x1d");
  EXPECT_EQ(text(primary(1073741823, 10, 840, 1), 2),
            "1073741823\x1d"
            "840\x1d"
            "001\x1d");                                      // 30 bits
  EXPECT_EQ(text(primary(12345, 11, 840, 1), 2), "<none>");  // more than ten digits

  // "[)>" RS "01" GS and a two-digit year: the carrier fields go after the year.
  auto withMessage = [&](std::vector<std::uint8_t> message) {
    auto bytes = primary(123, 3, 840, 1);
    std::copy(message.begin(), message.end(), bytes.begin() + 10);
    return bytes;
  };
  // '>' is in set B: "[)>" is SHIFTB '[' ')' SHIFTB '>'.
  const std::vector<std::uint8_t> prefix = {59, 42, 41, 59, 40, 30, 48, 49, 29, 57, 54, setA('X')};
  EXPECT_EQ(text(withMessage(prefix), 2),
            "[)>\x1e"
            "01\x1d"
            "96"
            "123\x1d"
            "840\x1d"
            "001\x1d"
            "X");
  // The prefix with nothing after it is too short to hold the year: no result.
  std::vector<std::uint8_t> cut = {59, 42, 41, 59, 40, 30, 48, 49, 29};
  auto shortMessage = withMessage(cut);
  std::fill(shortMessage.begin() + 10 + static_cast<std::ptrdiff_t>(cut.size()), shortMessage.end(), 33);
  EXPECT_EQ(text(shortMessage, 2), "<none>");
}

TEST(MaxiCodeDecoderTest, RejectsCodewordsOutsideTheMode) {
  EXPECT_EQ(P::decode(std::vector<std::uint8_t>(93, 1), 4), nullptr);  // too few for mode 4
  EXPECT_NE(P::decode(std::vector<std::uint8_t>(78, 1), 5), nullptr);
  auto bytes = mode4({setA('A')});
  bytes[5] = 64;  // not a six-bit value
  EXPECT_EQ(P::decode(bytes, 4), nullptr);
}
