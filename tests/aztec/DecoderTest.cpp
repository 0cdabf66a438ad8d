// The Aztec decoder below the detector: bit streams through every mode, FLG(n), stuffing and
// Reed-Solomon, and zint's grids of every size decoded straight from their modules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aztec/AztecTestSupport.h"
#include "kodrin/aztec/AztecLayout.h"
#include "kodrin/aztec/decoder/Decoder.h"
#include "kodrin/common/reedsolomon/ReedSolomonEncoder.h"

namespace Kodrin::Testing {
namespace {

using Aztec::Internal::Decoder;

// "0101 11" -> bits; spaces only separate codes for the reader of the test.
std::vector<bool> bits(const std::string& s) {
  // Any character other than '0' or '1' is skipped, so spaces never become bits and an empty
  // string gives an empty vector.
  std::vector<bool> out;
  for (char c : s)
    if (c == '0' || c == '1') out.push_back(c == '1');
  return out;
}

// Writes the low `width` bits of `value`, most significant first, then a space. For example,
// code(5, 4) gives "0101 " and code(9, 11) gives "00000001001 ". Bits above `width` are dropped.
std::string code(int value, int width) {
  std::string s;
  for (int b = width - 1; b >= 0; b--) s += ((value >> b) & 1) ? '1' : '0';
  return s + " ";
}
// The stream cases use five-bit codes for the upper, lower, mixed and punct cases, and four-bit
// codes for the digit cases.
std::string c5(int value) {
  return code(value, 5);
}
std::string c4(int value) {
  return code(value, 4);
}
// Eight bits, as the bytes that follow a binary shift are written.
std::string byte(int value) {
  return code(value, 8);
}

// A `text` of nullopt means highLevelDecode must refuse the stream.
struct StreamCase {
  const char* name;
  std::string stream;
  std::optional<std::string> text;
};

TEST(AztecDecoderTest, BitStreamsThroughEveryMode) {
  const StreamCase cases[] = {
      {"upper letters and space", c5(2) + c5(27) + c5(1) + c5(3), "AZ B"},
      {"lower latch", c5(28) + c5(2) + c5(27), "az"},
      {"punct shift from lower returns to lower", c5(28) + c5(2) + c5(0) + c5(6) + c5(3), "a!b"},
      {"upper shift then binary shift from lower returns to lower",
       c5(28) + c5(2) + c5(28) + c5(31) + c5(1) + byte('X') + c5(4), "aXc"},
      {"mixed latch and control characters", c5(29) + c5(20) + c5(11) + c5(27) + c5(29) + c5(2),
       "@\n\x7f"
       "A"},
      {"digit latch, digits, comma, period, upper latch",
       c5(30) + c4(3) + c4(4) + c4(12) + c4(13) + c4(14) + c5(2), "12,.A"},
      {"upper shift from digit returns to digit", c5(30) + c4(2) + c4(15) + c5(3) + c4(3), "0B1"},
      {"punct pairs", c5(0) + c5(2) + c5(0) + c5(3) + c5(0) + c5(4) + c5(0) + c5(5), "\r\n. , : "},
      {"punct latch and back", c5(29) + c5(30) + c5(7) + c5(27) + c5(30) + c5(31) + c5(2), "\"[}A"},
      {"binary shift of 31 bytes",
       c5(31) + c5(31) +
           [] {
             // 31 letters cycling from 'a', so the 31st is 'a' + 30 % 26 = 'e'. This fills the
             // longest run a five-bit length can give.
             std::string s;
             for (int i = 0; i < 31; i++) s += byte('a' + i % 26);
             return s;
           }(),
       std::string("abcdefghijklmnopqrstuvwxyzabcde")},
      {"long binary shift: 0 then 11 bits plus 31",
       c5(31) + c5(0) + code(40 - 31, 11) +
           [] {
             // 40 digits. The five-bit length 0 is followed by an 11-bit count of 40 - 31 = 9,
             // matching the 40 bytes here.
             std::string s;
             for (int i = 0; i < 40; i++) s += byte('0' + i % 10);
             return s;
           }(),
       std::string("0123456789012345678901234567890123456789")},
      {"binary bytes are ISO-8859-1", c5(31) + c5(2) + byte(0xE9) + byte(0x00),
       std::string("\xC3\xA9") + '\0'},
      {"FNC1 in front marks GS1 and stands for nothing", c5(0) + c5(0) + code(0, 3) + c5(30) + c4(3) + c4(2),
       "10"},
      {"FNC1 inside the data is a group separator", c5(2) + c5(0) + c5(0) + code(0, 3) + c5(3),
       "A\x1d"
       "B"},
      {"ECI 26 makes the bytes UTF-8",
       c5(0) + c5(0) + code(2, 3) + c4(4) + c4(8) + c5(31) + c5(2) + byte(0xC3) + byte(0xA9), "\xC3\xA9"},
      {"ECI 7 makes the bytes ISO-8859-5", c5(0) + c5(0) + code(1, 3) + c4(9) + c5(31) + c5(1) + byte(0xBF),
       "\xD0\x9F"},
      {"FLG(7) is reserved", c5(2) + c5(0) + c5(0) + code(7, 3) + c5(2), std::nullopt},
      {"unknown ECI", c5(0) + c5(0) + code(3, 3) + c4(11) + c4(11) + c4(11) + c5(2), std::nullopt},
      {"ECI digit outside 0-9", c5(0) + c5(0) + code(1, 3) + c4(14) + c5(2), std::nullopt},
      {"binary run cut short after a byte", c5(31) + c5(3) + byte('a') + "1010", std::nullopt},
      {"pad ones that read as a binary shift are ignored", c5(2) + "11111 111111", "A"},
      {"trailing bits too few for a code are ignored", c5(2) + "1111", "A"},
  };
  // Each stream goes straight to highLevelDecode as bits, so the case name is the only clue to
  // which case failed.
  for (const auto& c : cases) {
    EXPECT_EQ(Decoder::highLevelDecode(bits(c.stream)), c.text) << c.name;
  }
}

// Compact, one layer: 17 words of 6 bits after a 2-bit pad.
std::vector<bool> compactOneLayer(const std::vector<int>& dataWords) {
  // totalBits / 6 whole words. The bits left over are the pad written as "00" below.
  const int totalBits = Aztec::Internal::totalBitsInLayer(1, true);
  std::vector<int> words(static_cast<std::size_t>(totalBits / 6));
  // Data words go in front. The zeros after them are overwritten by the encoder's check words.
  std::copy(dataWords.begin(), dataWords.end(), words.begin());
  // The check-word count is every word not given as data, so the data words plus the check words
  // fill the layer.
  Common::ReedSolomon::ReedSolomonEncoder(Common::ReedSolomon::GenericGF::AZTEC_DATA_6())
      .encode(words, static_cast<int>(words.size() - dataWords.size()));
  // The pad leads the stream, so word k starts at bit 2 + 6k.
  std::string s = "00";
  for (int w : words) s += code(w, 6);
  return bits(s);
}

TEST(AztecDecoderTest, UnstuffingAndCorrection) {
  // 1 and 62 are stuffed words: five zeros, five ones.
  auto raw = compactOneLayer({1, 62, 0b101010});
  // 1 is 000001 and 62 is 111110. Unstuffing drops the last bit of each, leaving 00000 and 11111.
  // The word 101010 passes whole.
  EXPECT_EQ(Decoder::correctBits(raw, 1, 3), bits("00000 11111 101010"));

  // Errors up to half the check words are corrected and counted.
  int corrected = -1;
  // Bit 2 is the first bit of word 0. Bit 40 lies in word (40 - 2) / 6 = 6, a check word. These
  // are two distinct words, hence a count of 2.
  raw[2] = !raw[2];
  raw[40] = !raw[40];
  EXPECT_EQ(Decoder::correctBits(raw, 1, 3, &corrected), bits("00000 11111 101010"));
  EXPECT_EQ(corrected, 2);

  // All zeros or all ones in a data word is never written: a failed decode.
  EXPECT_FALSE(Decoder::correctBits(compactOneLayer({0, 5}), 1, 2));
  EXPECT_FALSE(Decoder::correctBits(compactOneLayer({5, 63}), 1, 2));
  // More data words than the layer holds, or none.
  EXPECT_FALSE(Decoder::correctBits(compactOneLayer({5, 6}), 1, 18));
  EXPECT_FALSE(Decoder::correctBits(compactOneLayer({5, 6}), 1, 0));
}

TEST(AztecDecoderTest, GridOfTheWrongSizeIsRefused) {
  // A compact single layer is 15 modules, so 19 modules is refused. 15 modules with five compact
  // layers, and a full symbol of zero layers, are refused too.
  EXPECT_FALSE(Decoder::extractBits(BitMatrix(19), true, 1));
  EXPECT_FALSE(Decoder::extractBits(BitMatrix(15), true, 5));
  EXPECT_FALSE(Decoder::extractBits(BitMatrix(15), false, 0));
  EXPECT_TRUE(Decoder::extractBits(BitMatrix(15), true, 1));
  // 27 full-range layers: 131 modules with their reference lines.
  EXPECT_TRUE(Decoder::extractBits(BitMatrix(131), false, 27));
  // Two modules short of the 131 that 27 layers need.
  EXPECT_FALSE(Decoder::extractBits(BitMatrix(129), false, 27));
}

TEST(AztecDecoderTest, ZintGridsOfEverySize) {
  // vers 1-4 are compact with layers 1-4. From vers 5 the symbol is full range with vers - 4
  // layers, so vers 10 is full with 6 layers.
  for (int vers = 1; vers <= 36; vers++) {
    const bool compact = vers <= 4;
    const int layers = compact ? vers : vers - 4;
    const std::string text = fillText(compact, layers);
    const BitMatrix grid = zintAztec(text, {"--vers=" + std::to_string(vers)});
    // The size is checked before decoding, so a wrong grid size is reported apart from a decode
    // failure.
    ASSERT_EQ(grid.Width(), Aztec::Internal::matrixSize(compact, layers)) << vers;
    // The mode message is read where the writer draws it, so its layer count must agree with the
    // size zint was asked for.
    const auto mode = readModeMessage(grid, compact);
    ASSERT_TRUE(mode) << vers;
    EXPECT_EQ(mode->layers, layers);
    EXPECT_EQ(decodeGrid(grid, compact), text) << "zint --vers=" << vers;
  }
}

// zint options that change the encoding: error correction level, GS1 with FNC1 separators, ECI,
// and escaped binary bytes. Each must decode to the expected text.
TEST(AztecDecoderTest, ZintOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string data;
    std::string text;
  };
  const Case cases[] = {
      {{"--secure=1"}, "Error correction level 1", "Error correction level 1"},
      {{"--secure=4"}, "Error correction level 4", "Error correction level 4"},
      {{"--gs1"},
       "[01]03453120000011[17]191125[10]ABCD1234[21]XYZ",
       "01034531200000111719112510ABCD1234\x1d"
       "21XYZ"},
      {{"--eci=26"},
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC"},
      {{"--eci=7"},
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {{},
       "Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {{"--esc", "--binary"},
       "NUL\\0 and \\x80\\xFF bytes",
       std::string("NUL") + '\0' + " and \xC2\x80\xC3\xBF bytes"},
  };
  for (const auto& c : cases) {
    const BitMatrix grid = zintAztec(c.data, c.args);
    // zint picks compact up to 27 modules; the size alone cannot tell 19-27, so try both kinds.
    auto text = decodeGrid(grid, true);
    // A grid read with the wrong kind gives no mode message or fails to decode, so falling back to
    // full range costs only the retry.
    if (!text) text = decodeGrid(grid, false);
    EXPECT_EQ(text, c.text) << c.data;
  }
}

}  // namespace
}  // namespace Kodrin::Testing
