// The Data Matrix decoder below the detector: the bit-stream parser on hand-made codewords, the
// version table, the block interleave, and whole grids with damage up to and beyond what each
// size can correct.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "datamatrix/DmTestSupport.h"
#include "kodrin/datamatrix/decoder/BitMatrixParser.h"
#include "kodrin/datamatrix/decoder/DataBlock.h"
#include "kodrin/datamatrix/decoder/DecodedBitStreamParser.h"
#include "kodrin/datamatrix/decoder/Decoder.h"
#include "kodrin/datamatrix/decoder/Version.h"

namespace Kodrin::Testing {
namespace {

using DataMatrix::Internal::BitMatrixParser;
using DataMatrix::Internal::DataBlock;
using DataMatrix::Internal::DecodedBitStreamParser;
using DataMatrix::Internal::Decoder;
using DataMatrix::Internal::SymbolInfo;
using DataMatrix::Internal::Version;

// Wraps the bit-stream parser. A failed decode becomes nullopt, and a success becomes the text
// passed through latin1Bytes, so the expectations below are written byte by byte.
std::optional<std::string> parse(const std::vector<std::uint8_t>& codewords) {
  auto result = DecodedBitStreamParser::decode(codewords);
  if (!result) return std::nullopt;
  return latin1Bytes(*result->Text());
}

// C40/Text/X12 pair for three values.
std::vector<std::uint8_t> pair(int c1, int c2, int c3) {
  // Packs three values into two codewords as v = 1600*c1 + 40*c2 + c3 + 1. For example, (14, 15,
  // 16) gives 23017, which is stored as 89 and 233 (89*256 = 22784, plus 233).
  const int v = 1600 * c1 + 40 * c2 + c3 + 1;
  return {static_cast<std::uint8_t>(v / 256), static_cast<std::uint8_t>(v % 256)};
}

// Joins the parts in order into one codeword vector.
std::vector<std::uint8_t> cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct StreamCase {
  const char* name;
  std::vector<std::uint8_t> codewords;
  // Each case pairs a codeword list with its expected text.
  std::optional<std::string> expected;  // nullopt: the stream must fail
};

TEST(DataMatrixDecoderTest, BitStreamCasesDecodeOrFailAsTheyShould) {
  // In ASCII mode a codeword is the character plus 1, 129 is the pad, and 130+n is the two-digit
  // pair n. Then 235 is the upper shift, 232 is FNC1, and 236/237 are the macros. The latches are
  // 230 for C40, 239 for Text, 238 for X12 and 240 for EDIFACT. In the failing C40 cases,
  // codewords 0,0 give v-1 = -1, and 254,255 give 65278, whose first value 65278/1600 is 40.
  const std::vector<StreamCase> cases = {
      {"ASCII with pad", {'A' + 1, 'b' + 1, 129, 200}, std::string("Ab")},
      {"digit pairs keep a leading zero", {130 + 5, 130 + 99}, std::string("0599")},
      {"upper shift adds 128", {235, 'A' + 1}, std::string("\xC1")},
      {"FNC1 is GS",
       {232, '1' + 1},
       std::string("\x1D"
                   "1")},
      {"macro 05 wraps the text",
       {236, 'X' + 1},
       std::string("[)>\x1E"
                   "05\x1DX\x1E\x04")},
      {"macro 06 wraps the text",
       {237, 'X' + 1},
       std::string("[)>\x1E"
                   "06\x1DX\x1E\x04")},
      {"254 as the very last codeword", {'A' + 1, 254}, std::string("A")},
      {"254 elsewhere fails", {'A' + 1, 254, 'B' + 1}, std::nullopt},
      {"codeword 0 fails", {0}, std::nullopt},
      {"no codewords at all is an empty text", {}, std::string()},
      {"codewords 242-253 fail", {'A' + 1, 250}, std::nullopt},
      {"C40 triplet then unlatch", cat({{230}, pair(14, 15, 16), {254, 'a' + 1}}), std::string("ABCa")},
      {"C40 with one codeword left hands it to ASCII", cat({{230}, pair(14, 15, 16), {'a' + 1}}),
       std::string("ABCa")},
      {"C40 shift 2 and shift 3", cat({{230}, pair(1, 0, 2), pair(0, 14, 15), {254}}), std::string("!`AB")},
      {"C40 shift 3 beyond 31 fails", cat({{230}, pair(2, 33, 3)}), std::nullopt},
      {"C40 pair with value -1 fails", {230, 0, 0}, std::nullopt},
      {"C40 value 40 fails", cat({{230}, {254, 255}}), std::nullopt},
      {"C40 shift 2 value 28 fails", cat({{230}, pair(1, 28, 3)}), std::nullopt},
      {"C40 upper shift", cat({{230}, pair(1, 30, 14), {254}}), std::string("\xC1")},
      {"Text lower case and shift 3 capitals", cat({{239}, pair(14, 2, 1), {254}}), std::string("aA")},
      {"X12 set", cat({{238}, pair(0, 1, 2), pair(3, 4, 39), {254}}), std::string("\r*> 0Z")},
      {"X12 value 40 fails", cat({{238}, pair(40, 0, 0)}), std::nullopt},
      {"EDIFACT with unlatch", {240, 0x10, 0x14, 0x1F, 'a' + 1}, std::string("DAP") + "a"},
  };
  // A nullopt expectation means the parse itself must fail, so no partial text is accepted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse(c.codewords), c.expected);
  }
}

// Base 256 codewords are randomised by their position (1-based) in the symbol.
std::uint8_t randomize255(int value, int position) {
  // Shows how the randomising step works. For position 2, (149*2)%255+1 = 44, so a length of 2 is
  // written as 46. Sums above 255 wrap by subtracting 256.
  const int r = (149 * position) % 255 + 1;
  const int t = value + r;
  return static_cast<std::uint8_t>(t <= 255 ? t : t - 256);
}

// Codeword 231 latches to Base 256. The field after it gives the byte count, and ASCII resumes
// when that count ends.
TEST(DataMatrixDecoderTest, Base256LengthFieldsAndTheirLimits) {
  // Length 2, then two bytes, then ASCII.
  std::vector<std::uint8_t> withLength = {231, randomize255(2, 2), randomize255(0xE9, 3),
                                          randomize255(0x00, 4), 'x' + 1};
  auto result = DecodedBitStreamParser::decode(withLength);
  ASSERT_TRUE(result);
  // The two bytes appear both in the text and as the first byte segment.
  EXPECT_EQ(latin1Bytes(*result->Text()), std::string("\xE9") + '\0' + "x");
  ASSERT_TRUE(result->ByteSegments());
  EXPECT_EQ(result->ByteSegments()->at(0), (std::vector<std::uint8_t>{0xE9, 0x00}));

  // Length 0: the rest of the symbol.
  std::vector<std::uint8_t> toEnd = {231, randomize255(0, 2), randomize255('a', 3), randomize255('b', 4)};
  // A length of 0 takes every remaining codeword, here 'a' and 'b'.
  EXPECT_EQ(parse(toEnd), std::string("ab"));

  // A length beyond the data is a failure, not a shorter text.
  std::vector<std::uint8_t> truncated = {231, randomize255(5, 2), randomize255('a', 3)};
  EXPECT_EQ(parse(truncated), std::nullopt);

  // Two-byte length: 250 * (d1 - 249) + d2.
  std::vector<std::uint8_t> longField = {231, randomize255(250, 2), randomize255(10, 3)};
  // The length field is 250 then 10, giving 250*(250-249)+10 = 260, so 260 'z' bytes follow from
  // position 4.
  for (int i = 0; i < 260; i++) longField.push_back(randomize255('z', 4 + i));
  EXPECT_EQ(parse(longField), std::string(260, 'z'));
}

TEST(DataMatrixDecoderTest, EciSwitchesTheCharacterSetAndIsNotText) {
  // ECI 26 (UTF-8), then the two bytes of "é" in Base 256... as ASCII upper-shifted bytes.
  const std::vector<std::uint8_t> utf8 = {241, 27, 235, 0xC3 - 127, 235, 0xA9 - 127};
  // Codeword 241 starts an ECI, and 27 selects ECI 26. Upper shift 235 followed by codeword b-127
  // yields byte b, because ASCII codewords are the value plus 1 and the shift adds 128. Under
  // UTF-8 the bytes C3 A9 stay as they are in Text(), so no latin1Bytes conversion is applied
  // here.
  auto result = DecodedBitStreamParser::decode(utf8);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result->Text(), "\xC3\xA9");
  // An ECI value without a character set fails.
  EXPECT_EQ(parse({241, 200, 1, 'a' + 1}), std::nullopt);
}

TEST(DataMatrixDecoderTest, VersionTableMatchesTheStandardSizes) {
  const auto& versions = Version::Versions();
  // The table holds 24 square sizes, then 6 rectangular ones, starting at index 24 with 8x18.
  ASSERT_EQ(versions.size(), 30u);
  EXPECT_EQ(versions[0].getSymbolSizeRows(), 10);
  EXPECT_EQ(versions[0].getTotalCodewords(), 8);
  EXPECT_EQ(versions[23].getSymbolSizeRows(), 144);
  EXPECT_EQ(versions[23].getTotalCodewords(), 2178);
  EXPECT_EQ(versions[24].getSymbolSizeRows(), 8);
  EXPECT_EQ(versions[24].getSymbolSizeColumns(), 18);
  for (const Version& v : versions) {
    // The lookup must return the table entry itself, so pointers are compared.
    EXPECT_EQ(Version::getVersionForDimensions(v.getSymbolSizeRows(), v.getSymbolSizeColumns()), &v);
    // The encoder's table agrees with the decoder's for every size.
    const SymbolInfo* info = SymbolInfo::lookup(
        v.getECBlocks().TotalDataCodewords(),
        v.isRectangular() ? SymbolShapeHint::FORCE_RECTANGLE : SymbolShapeHint::FORCE_SQUARE, nullptr,
        nullptr, true);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getSymbolHeight(), v.getSymbolSizeRows());
    EXPECT_EQ(info->getSymbolWidth(), v.getSymbolSizeColumns());
    EXPECT_EQ(info->getCodewordCount(), v.getTotalCodewords());
  }
  // 11x11 and 28x28 fall between real sizes and must give no version.
  EXPECT_EQ(Version::getVersionForDimensions(11, 11), nullptr);
  EXPECT_EQ(Version::getVersionForDimensions(28, 28), nullptr);
}

TEST(DataMatrixDecoderTest, BlocksOf144x144InterleaveAsTheStandardSays) {
  const Version& v = Version::Versions()[23];
  std::vector<std::uint8_t> raw(2178);
  for (std::size_t i = 0; i < raw.size(); i++)
    raw[i] = static_cast<std::uint8_t>(i % 10);  // block of codeword i
  const auto blocks = DataBlock::getDataBlocks(raw, v);
  ASSERT_EQ(blocks.size(), 10u);
  for (std::size_t b = 0; b < 10; b++) {
    // 8 blocks of 156 and 2 of 155 give 1558 data codewords. With 62 check words each (620 in
    // all), that totals 2178.
    EXPECT_EQ(blocks[b].NumDataCodewords(), b < 8 ? 156 : 155);
    EXPECT_EQ(blocks[b].Codewords().size(), static_cast<std::size_t>(blocks[b].NumDataCodewords() + 62));
    for (std::uint8_t c : blocks[b].Codewords()) ASSERT_EQ(c, b) << "block " << b;
  }
  // One codeword short of the total is rejected with an exception.
  EXPECT_THROW(DataBlock::getDataBlocks(std::vector<std::uint8_t>(2177), v), ArgumentException);
}

TEST(DataMatrixDecoderTest, GridsWithOddOrUnknownSizesHaveNoVersion) {
  // These sizes are odd, too small, too large, between sizes, or a swapped rectangle that is not a
  // size. Both the parser and the full decoder must refuse them.
  for (auto [w, h] :
       std::vector<std::pair<int, int>>{{9, 9}, {11, 11}, {6, 6}, {146, 146}, {28, 28}, {18, 10}}) {
    BitMatrix bits(w, h);
    EXPECT_EQ(BitMatrixParser(bits).getVersion(), nullptr) << w << "x" << h;
    EXPECT_EQ(Decoder().decode(bits), nullptr);
  }
}

// Every size: a random message decodes; each block survives floor(check words / 2) wrong
// codewords and a block with more fails cleanly (no result, never a wrong text).
TEST(DataMatrixDecoderTest, EverySizeCorrectsUpToItsCapacityAndFailsBeyond) {
  // A fixed seed keeps the message and the damage the same on every run.
  std::mt19937 random(7);
  Decoder decoder;
  for (const Version& v : Version::Versions()) {
    SCOPED_TRACE("size " + std::to_string(v.getSymbolSizeRows()) + "x" +
                 std::to_string(v.getSymbolSizeColumns()));
    const SymbolInfo* info = SymbolInfo::lookup(
        v.getECBlocks().TotalDataCodewords(),
        v.isRectangular() ? SymbolShapeHint::FORCE_RECTANGLE : SymbolShapeHint::FORCE_SQUARE, nullptr,
        nullptr, true);
    const int capacity = info->dataCapacity();
    // ASCII letters, then the pad.
    std::string data;
    std::string expected;
    // The message is capacity-1 letters followed by one pad (129), which fills the data codewords
    // exactly.
    for (int i = 0; i < capacity - 1; i++) {
      const char c = static_cast<char>('A' + random() % 26);
      expected += c;
      data += static_cast<char>(c + 1);
    }
    data += static_cast<char>(129);

    const int blocks = info->getInterleavedBlockCount();
    // Each block corrects half its check words. A 10x10 symbol has 5 check words, so it corrects
    // 2.
    const int correctable = info->getErrorLengthForInterleavedBlock(1) / 2;
    const int total = v.getTotalCodewords();
    // Damage `count` codewords of every block: codeword c of the stream belongs to block c mod n.
    auto damage = [&](int count) {
      std::vector<std::pair<int, int>> d;
      std::vector<int> perBlock(static_cast<std::size_t>(blocks), 0);
      std::vector<int> order(static_cast<std::size_t>(total));
      for (int i = 0; i < total; i++) order[static_cast<std::size_t>(i)] = i;
      std::shuffle(order.begin(), order.end(), random);
      for (int c : order) {
        int& n = perBlock[static_cast<std::size_t>(c % blocks)];
        if (n < count) {
          d.emplace_back(c, 1 + static_cast<int>(random() % 255));
          n++;
        }
      }
      return d;
    };

    auto clean = decoder.decode(symbolFromCodewords(data, *info));
    ASSERT_TRUE(clean);
    EXPECT_EQ(*clean->Text(), expected);

    auto atCapacity = decoder.decode(symbolFromCodewords(data, *info, damage(correctable)));
    ASSERT_TRUE(atCapacity);
    EXPECT_EQ(*atCapacity->Text(), expected);
    // The correction count must equal count times blocks exactly, one for each damaged codeword.
    EXPECT_EQ(atCapacity->ErrorsCorrected(), correctable * blocks);

    // Beyond the capacity the decode may fail, but it must never produce another text.
    auto beyond = decoder.decode(symbolFromCodewords(data, *info, damage(correctable + 1)));
    if (beyond) {
      EXPECT_EQ(*beyond->Text(), expected);
    }
    // For sizes with fewer than 100 codewords, one codeword past capacity must fail. Larger sizes
    // may still decode, but only to the right text.
    EXPECT_FALSE(beyond && v.getTotalCodewords() < 100)
        << "small symbols cannot correct more than their capacity";
  }
}

}  // namespace
}  // namespace Kodrin::Testing
