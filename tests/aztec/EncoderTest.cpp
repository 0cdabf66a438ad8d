// The Aztec encoder and writer: sizes, limits and messages, stuffing, the mode search, and a table
// of texts written at every size and read back by the library's reader and decoder, with the size
// compared against the one zint picks.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "aztec/AztecTestSupport.h"
#include "kodrin/aztec/AztecResultMetadata.h"
#include "kodrin/aztec/AztecWriter.h"
#include "kodrin/aztec/encoder/Encoder.h"
#include "kodrin/aztec/encoder/HighLevelEncoder.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/writer/MultiFormatWriter.h"
#include "support/ExpectError.h"

namespace Kodrin::Testing {
namespace {

using Aztec::AztecWriter;
using Aztec::Internal::AztecCode;
using Aztec::Internal::Decoder;
using Aztec::Internal::Encoder;
using Aztec::Internal::HighLevelEncoder;

std::vector<std::uint8_t> bytesOf(const std::string& s) {
  return {s.begin(), s.end()};
}

std::string bitText(const BitArray& bits) {
  std::string s;
  for (int i = 0; i < bits.Size(); i++) s += bits.get(i) ? '1' : '0';
  return s;
}

BitArray bitArray(const std::string& s) {
  BitArray bits;
  for (char c : s)
    if (c == '0' || c == '1') bits.appendBit(c == '1');
  return bits;
}

std::vector<bool> boolBits(const BitArray& bits) {
  std::vector<bool> out;
  for (int i = 0; i < bits.Size(); i++) out.push_back(bits.get(i));
  return out;
}

std::string highLevel(const std::string& text) {
  return bitText(HighLevelEncoder(bytesOf(text)).encode());
}

TEST(AztecEncoderTest, SizesOfEveryLayerCount) {
  const AztecCode abc = Encoder::encode(bytesOf("ABC"));
  EXPECT_TRUE(abc.isCompact);
  EXPECT_EQ(abc.Layers, 1);
  EXPECT_EQ(abc.Size, 15);
  EXPECT_EQ(abc.CodeWords, 3);
  EXPECT_EQ(abc.Matrix.Width(), 15);

  const AztecCode compact4 = Encoder::encode(bytesOf("ABC"), 33, -4);
  EXPECT_TRUE(compact4.isCompact);
  EXPECT_EQ(compact4.Size, 27);
  EXPECT_EQ(Encoder::encode(bytesOf("ABC"), 33, 5).Size, 37);
  // 27 full-range layers: 4 L + 2 ((2 L + 6) / 15) + 15.
  EXPECT_EQ(Encoder::encode(bytesOf("ABC"), 33, 27).Size, 131);
  EXPECT_EQ(Encoder::encode(bytesOf("ABC"), 33, 32).Size, 151);
}

TEST(AztecEncoderTest, LimitsAndMessages) {
  const auto abc = bytesOf("ABC");
  for (int layers : {-5, 33, INT_MIN, INT_MAX})
    expectArgumentError([&] { Encoder::encode(abc, 33, layers); },
                        "Illegal value " + std::to_string(layers) + " for layers");
  for (int percent : {-1, 96, INT_MIN, INT_MAX})
    expectArgumentError([&] { Encoder::encode(abc, percent, 0); },
                        "ERROR_CORRECTION must be a percentage from 0 to 95, got " + std::to_string(percent),
                        "ERROR_CORRECTION");
  EXPECT_NO_THROW(Encoder::encode(abc, 0, 0));
  EXPECT_NO_THROW(Encoder::encode(abc, 95, 0));

  // Compact one layer holds 102 bits: 13 upper-case letters with the fixed 11 check bits and 0 %.
  EXPECT_NO_THROW(Encoder::encode(bytesOf(std::string(16, 'A')), 0, -1));
  expectArgumentError([&] { Encoder::encode(bytesOf(std::string(40, 'A')), 0, -1); },
                      "Data to large for user specified layer");
  // A compact mode message counts 64 data words at most.
  expectArgumentError([&] { Encoder::encode(bytesOf(std::string(100, '\x80')), 0, -4); },
                      "Data to large for user specified layer");
  // The largest symbol holds about 1900 bytes of binary data; 2000 do not fit.
  EXPECT_NO_THROW(Encoder::encode(bytesOf(std::string(1800, '\x80')), 0, 0));
  expectArgumentError([&] { Encoder::encode(bytesOf(std::string(2500, '\x80')), 0, 0); },
                      "Data too large for an Aztec code");
  // Long inputs are refused before any search.
  expectArgumentError([&] { Encoder::encode(bytesOf(std::string(100000, 'A')), 0, 0); },
                      "Data too large for an Aztec code");

  AztecWriter writer;
  expectArgumentError([&] { writer.encode("", BarcodeFormat::AZTEC, 0, 0); }, "Found empty contents");
  expectArgumentError([&] { writer.encode("A", BarcodeFormat::QR_CODE, 0, 0); },
                      "Can only encode AZTEC code, but got QR_CODE");
  EncodeHints hints;
  hints.set(EncodeHintType::CHARACTER_SET, std::string("ISO-8859-1"));
  EXPECT_THROW(writer.encode("\xE2\x82\xAC", BarcodeFormat::AZTEC, 0, 0, &hints), WriterException);
}

TEST(AztecEncoderTest, StuffedWordsAreNeverAllZerosOrAllOnes) {
  // Five equal bits and the pad bit: each word takes only five input bits.
  EXPECT_EQ(bitText(Encoder::stuffBits(bitArray("0000000000"), 6)),
            "000001"
            "000001");
  EXPECT_EQ(bitText(Encoder::stuffBits(bitArray("1111111111"), 6)),
            "111110"
            "111110");
  // Otherwise a word takes six; the last word is padded with ones.
  EXPECT_EQ(bitText(Encoder::stuffBits(bitArray("101010"
                                                "10"),
                                       6)),
            "101010"
            "101111");
  EXPECT_EQ(bitText(Encoder::stuffBits(bitArray("1111"
                                                "0"),
                                       4)),
            "1110"
            "1011");
  for (int wordSize : {6, 8, 10, 12}) {
    const BitArray stuffed =
        Encoder::stuffBits(bitArray(std::string(100, '1') + std::string(100, '0')), wordSize);
    ASSERT_EQ(stuffed.Size() % wordSize, 0);
    for (int i = 0; i < stuffed.Size(); i += wordSize) {
      int word = 0;
      for (int j = 0; j < wordSize; j++) word = (word << 1) | (stuffed.get(i + j) ? 1 : 0);
      EXPECT_NE(word, 0);
      EXPECT_NE(word, (1 << wordSize) - 1);
    }
  }
}

TEST(AztecEncoderTest, ModeMessage) {
  // Compact, 1 layer, 3 words: layers - 1 and words - 1 in two 4-bit data words and five checks.
  EXPECT_EQ(Encoder::generateModeMessage(true, 1, 3).Size(), 28);
  EXPECT_EQ(bitText(Encoder::generateModeMessage(true, 1, 3)).substr(0, 8), "00000010");
  EXPECT_EQ(bitText(Encoder::generateModeMessage(false, 27, 1000)).substr(0, 16),
            "11010"
            "01111100111");
  std::int64_t data = 0;
  for (char c : bitText(Encoder::generateModeMessage(false, 27, 1000))) data = data * 2 + (c - '0');
  EXPECT_EQ(Aztec::Internal::Detector::getCorrectedParameterData(data ^ 0x21, false), (26 << 11) + 999);
}

TEST(AztecEncoderTest, ShortestModeSequence) {
  struct Case {
    std::string text;
    std::string bits;
  };
  const Case cases[] = {
      // ". " after letters: a punctuation shift with the pair code 3.
      {"A. ",
       "00010"
       "00000"
       "00011"},
      // A double quote is PUNCT code 7.
      {"\"",
       "00000"
       "00111"},
      // Digits latch to DIGIT; the ". " pair is cheaper there as period and space.
      {"12. 34",
       "11110"
       "0011"
       "0100"
       "1101"
       "0001"
       "0101"
       "0110"},
      // A byte outside every mode goes into a binary shift of one byte.
      {"A\x80"
       "B",
       "00010"
       "11111"
       "00001"
       "10000000"
       "00011"},
      // Lower case with one capital: an upper shift.
      {"abCd",
       "11100"
       "00010"
       "00011"
       "11100"
       "00100"
       "00101"},
  };
  for (const auto& c : cases) EXPECT_EQ(highLevel(c.text), c.bits) << c.text;

  // Binary runs: 31 bytes take one header, 32 two (31, then 1), 63 one long header.
  EXPECT_EQ(highLevel(std::string(31, '\x80')).size(), 10u + 31 * 8);
  EXPECT_EQ(highLevel(std::string(32, '\x80')).size(), 10u + 31 * 8 + 10 + 8);
  EXPECT_EQ(highLevel(std::string(32, '\x80')).substr(0, 10),
            "11111"
            "11111");
  EXPECT_EQ(highLevel(std::string(32, '\x80')).substr(10 + 31 * 8, 10),
            "11111"
            "00001");
  EXPECT_EQ(highLevel(std::string(63, '\x80')).size(), 21u + 63 * 8);
  EXPECT_EQ(highLevel(std::string(63, '\x80')).substr(0, 21),
            "11111"
            "00000"
            "00000100000");
  // The longest run one header can hold, 2078 bytes, and one more.
  EXPECT_EQ(highLevel(std::string(2079, '\x80')).size(), 21u + 2078 * 8 + 10 + 8);

  // Whatever the search picks, the decoder reads back the same bytes.
  for (const std::string text : {"Hello, World. 123: \r\n$x", "aAbB1cC.dD,eE", "\x01\x80@\\^_`|~\x7f{}[]"}) {
    const auto decoded = Decoder::highLevelDecode(boolBits(HighLevelEncoder(bytesOf(text)).encode()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(Common::CharacterSets::tryEncode(*decoded, "ISO-8859-1"), bytesOf(text)) << text;
  }
}

// The size zint picks for `text` at --secure=2 (23 % + 3 words), from its grid.
std::pair<bool, int> zintSize(const std::string& text, const std::vector<std::string>& args) {
  const BitMatrix grid = zintAztec(text, args);
  for (bool compact : {true, false}) {
    const auto mode = readModeMessage(grid, compact);
    if (mode && Aztec::Internal::matrixSize(compact, mode->layers) == grid.Width())
      return {compact, mode->layers};
  }
  return {false, 0};
}

struct RoundTrip {
  const char* name;
  std::string text;
  std::string charset = "UTF-8";
};

std::vector<RoundTrip> roundTripTable() {
  std::string lorem;
  while (lorem.size() < 1500) lorem += "Lorem ipsum dolor sit amet, consectetur adipiscing elit 2026. ";
  std::string digits;
  for (int i = 0; digits.size() < 3000; i++) digits += std::to_string(i % 10);
  std::string binary;
  for (int i = 0; i < 1200; i++) binary += static_cast<char>(0x80 + i % 128);
  return {
      {"upper", "HELLO WORLD"},
      {"lower", "hello world"},
      {"mixed", "@\\^_`|~\x7f\x01\x1b"},
      {"punct", "!\"#$%&'()*+,-./:;<=>?[]{}"},
      {"punct pairs", "A. B, C: D\r\nE"},
      {"digits", "0123456789 3.14, 2.72"},
      {"every mode", "Mixed case 42, @home; {x} .. \r\n done."},
      {"binary run of 31", std::string(31, '\xC3') + "", "ISO-8859-1"},
      {"UTF-8 with its ECI",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC 100"},
      {"ISO-8859-1",
       "Gr\xC3\xBC\xC3\x9F"
       "e",
       "ISO-8859-1"},
      {"Shift_JIS with its ECI", "\xE6\x97\xA5\xE6\x9C\xAC", "Shift_JIS"},
      {"long text", lorem},
      {"digits up to a large symbol", digits},
      {"binary up to a large symbol", binary, "ISO-8859-1"},
  };
}

// Characters U+0080-U+00FF in UTF-8: the runs of binary bytes in the table above.
std::string latin1Text(const std::string& s, const std::string& charset) {
  if (charset != "ISO-8859-1") return s;
  bool ascii = true;
  for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return s;
  return *Common::CharacterSets::decode(bytesOf(s), "ISO-8859-1");
}

TEST(AztecEncoderTest, WrittenSymbolsReadBackAtZintsSize) {
  AztecWriter writer;
  for (auto c : roundTripTable()) {
    // Runs of 31, 32 and 63 bytes: the binary cases are given as bytes in ISO-8859-1.
    const std::string text = latin1Text(c.text, c.charset);
    EncodeHints hints;
    hints.set(EncodeHintType::CHARACTER_SET, c.charset);
    hints.set(EncodeHintType::ERROR_CORRECTION, 23);
    const BitMatrix matrix = writer.encode(text, BarcodeFormat::AZTEC, 0, 0, &hints);
    const auto result = readAztecResult(renderMatrix(matrix, 2, 3));
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->Text(), text) << c.name;

    if (c.charset == "UTF-8") {
      // zint's own rule: 23 % of the data plus three check words, so it may pick a size other
      // than ours (23 % + 11 bits); it never differs by more than one layer.
      const auto [zintCompact, zintLayers] = zintSize(text, {"--secure=2"});
      const auto* metadata =
          result->metadata<Aztec::Internal::AztecResultMetadata>(ResultMetadataType::AZTEC_EXTRA_METADATA);
      ASSERT_NE(metadata, nullptr);
      const int ours = metadata->Compact() ? metadata->Layers() : metadata->Layers() + 4;
      const int theirs = zintCompact ? zintLayers : zintLayers + 4;
      EXPECT_LE(std::abs(ours - theirs), 1)
          << c.name << ": ours " << (metadata->Compact() ? "compact " : "full ") << metadata->Layers()
          << ", zint " << (zintCompact ? "compact " : "full ") << zintLayers;
      if (ours != theirs)
        std::printf("  %s: ours %s %d, zint %s %d\n", c.name, metadata->Compact() ? "compact" : "full",
                    metadata->Layers(), zintCompact ? "compact" : "full", zintLayers);
    }
  }
}

TEST(AztecEncoderTest, EverySizeWrittenAndReadBack) {
  AztecWriter writer;
  for (int layers = -4; layers <= 32; layers++) {
    if (layers == 0) continue;
    const bool compact = layers < 0;
    const std::string text = "Size " + std::to_string(layers) + "!";
    EncodeHints hints;
    hints.set(EncodeHintType::AZTEC_LAYERS, std::to_string(layers));  // as text, as a host may give it
    const BitMatrix matrix = writer.encode(text, BarcodeFormat::AZTEC, 0, 0, &hints);
    ASSERT_EQ(matrix.Width(), Aztec::Internal::matrixSize(compact, std::abs(layers))) << layers;
    EXPECT_EQ(decodeGrid(matrix, compact), text) << layers;
    EXPECT_EQ(readAztec(renderMatrix(matrix, 2, 4)), text) << layers;
  }
}

TEST(AztecEncoderTest, WriterFacade) {
  const auto& formats = MultiFormatWriter::SupportedWriters();
  EXPECT_NE(std::find(formats.begin(), formats.end(), BarcodeFormat::AZTEC), formats.end());
  const BitMatrix scaled = MultiFormatWriter().encode("ABC", BarcodeFormat::AZTEC, 100, 100);
  EXPECT_EQ(scaled.Width(), 100);
  EXPECT_EQ(readAztec(renderMatrix(scaled, 1, 4)), "ABC");
}

}  // namespace
}  // namespace Kodrin::Testing
