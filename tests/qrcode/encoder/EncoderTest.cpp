// The encoder's choices and bit stream, read back from the finished matrix by a placement reader
// that shares no code with the encoder (support/QrCodewordReader).
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>

#include "kodrin/core/BitSource.h"
#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/encoder/Encoder.h"
#include "kodrin/qrcode/encoder/MaskUtil.h"
#include "kodrin/qrcode/encoder/MatrixUtil.h"
#include "support/ExpectError.h"
#include "support/QrCodewordReader.h"

using namespace Kodrin;
using namespace Kodrin::QrCode::Internal;
using Kodrin::Testing::expectError;

namespace {

const ErrorCorrectionLevel& level(char name) {
  return *ErrorCorrectionLevel::forOrdinal(std::string("LMQH").find(name));
}

EncodeHints charsetHints(const std::string& charset, bool disableECI = false) {
  EncodeHints hints;
  if (!charset.empty()) hints.set(EncodeHintType::CHARACTER_SET, charset);
  if (disableECI) hints.set(EncodeHintType::DISABLE_ECI, true);
  return hints;
}

// The data codewords of an encoded symbol, read back from its matrix.
std::vector<std::uint8_t> dataCodewords(const QRCode& code) {
  const ByteMatrix& m = *code.Matrix();
  const auto placed = Testing::readPlacedCodewords([&](int x, int y) { return m.get(x, y) == 1; },
                                                   *code.Version(), code.MaskPattern());
  return Testing::deinterleaveData(placed, *code.Version(), *code.ECLevel());
}

// The first `numBits` bits of the data stream as '0'/'1' text.
std::string leadingBits(const QRCode& code, int numBits) {
  const std::vector<std::uint8_t> data = dataCodewords(code);
  BitSource source(data);
  std::string bits;
  for (int i = 0; i < numBits; i++) bits += source.readBits(1) ? '1' : '0';
  return bits;
}

std::string bitString(const BitArray& bits) {
  std::string s;
  for (int i = 0; i < bits.Size(); i++) s += bits.get(i) ? '1' : '0';
  return s;
}

std::string binary(std::uint32_t value, int width) {
  std::string s;
  for (int i = width - 1; i >= 0; i--) s += ((value >> i) & 1) ? '1' : '0';
  return s;
}

}  // namespace

TEST(Encoder, ChoosesOneModeForTheWholeText) {
  struct Case {
    const char* text;
    const char* encoding;
    const Mode& mode;
  } cases[] = {
      {"12345678", "", Mode::NUMERIC},
      {"HELLO WORLD", "", Mode::ALPHANUMERIC},
      {"1234567890123A", "", Mode::ALPHANUMERIC},  // mostly digits, still one mode
      {"$%*+-./: ", "", Mode::ALPHANUMERIC},
      {"hello", "", Mode::BYTE},  // lower case is not alphanumeric
      {"HELLO!", "", Mode::BYTE},
      {"123`", "", Mode::BYTE},               // U+0060 is beyond the table
      {"\xC3\x89T\xC3\x89", "", Mode::BYTE},  // ÉTÉ
      {"", "", Mode::BYTE},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "Shift_JIS", Mode::KANJI},  // 日本
      {"\xE6\x97\xA5\xE6\x9C\xAC"
       "a",
       "Shift_JIS", Mode::BYTE},
      {"1234", "Shift_JIS", Mode::BYTE},  // Shift_JIS decides between Kanji and byte only
      {"\xE6\x97\xA5\xE6\x9C\xAC", "UTF-8", Mode::BYTE},
      {"\xEF\xBD\xB1", "Shift_JIS", Mode::BYTE},  // half-width katakana: one Shift_JIS byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Encoder::chooseMode(c.text, c.encoding).Name(), c.mode.Name());
  }
}

TEST(Encoder, AlphanumericValuesFollowTheStandardsTable) {
  const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  for (int c = -2; c < 300; c++) {
    const auto at = c >= 0 && c < 128 ? chars.find(static_cast<char>(c)) : std::string::npos;
    EXPECT_EQ(Encoder::getAlphanumericCode(c), at == std::string::npos ? -1 : static_cast<int>(at)) << c;
  }
}

// ISO/IEC 18004 works "01234567" at level M through to its codewords; ours must match them.
TEST(Encoder, ReproducesTheStandardsWorkedExample) {
  const QRCode code = Encoder::encode("01234567", level('M'));
  EXPECT_EQ(code.Mode()->Name(), "NUMERIC");
  EXPECT_EQ(code.Version()->VersionNumber(), 1);
  const std::vector<std::uint8_t> expectedData = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                                                  0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
  const std::vector<std::uint8_t> expectedCheck = {0xA5, 0x24, 0xD4, 0xC1, 0xED,
                                                   0x36, 0xC7, 0x87, 0x2C, 0x55};
  EXPECT_EQ(dataCodewords(code), expectedData);
  const ByteMatrix& m = *code.Matrix();
  const auto placed = Testing::readPlacedCodewords([&](int x, int y) { return m.get(x, y) == 1; },
                                                   *code.Version(), code.MaskPattern());
  EXPECT_EQ(Testing::deinterleaveCheck(placed, *code.Version(), level('M'), 0), expectedCheck);
  // The matrix holds only placed modules.
  for (std::uint8_t v : m.Array()) EXPECT_LE(v, 1);
}

// The header: ECI designator (only for byte mode in a set other than exactly "ISO-8859-1"), mode
// indicator and the character count, which for byte mode counts bytes in the chosen set.
TEST(Encoder, HeaderAnnouncesTheCharacterSetItConvertsWith) {
  struct Case {
    const char* text;
    std::string charset;
    bool disableECI;
    std::string header;
  } cases[] = {
      {"abc", "", false,
       "0100"
       "00000011"},
      {"abc", "UTF-8", false,
       "0111"
       "00011010"
       "0100"
       "00000011"},
      {"abc", "UTF-8", true,
       "0100"
       "00000011"},
      {"\xC3\xA9", "", false,
       "0100"
       "00000001"
       "11101001"},  // é in ISO-8859-1: one byte
      {"\xC3\xA9", "UTF-8", false,
       "0111"
       "00011010"
       "0100"
       "00000010"
       "11000011"},  // two bytes in UTF-8
      {"\xC3\xA9", "iso-8859-1", false,
       "0111"
       "00000011"
       "0100"
       "00000001"},  // ECI 3, not legacy 1
      {"\xC3\xA9", "ISO8859_1", false,
       "0111"
       "00000011"
       "0100"},
      {"\xC4\x84", "ISO-8859-4", false,
       "0111"
       "00000110"
       "0100"
       "00000001"
       "10100001"},  // Ą: ECI 6
      {"\xC4\xA6", "ISO-8859-3", false,
       "0111"
       "00000101"
       "0100"},  // Ħ: ECI 5
      {"abc", "US-ASCII", false,
       "0111"
       "00011011"
       "0100"},  // ECI 27, not 170
      {"\xE2\x94\x80", "CP437", false,
       "0111"
       "00000010"
       "0100"},  // ─: ECI 2, not legacy 0
      {"\xCE\xA9", "UTF-16BE", false,
       "0111"
       "00011001"
       "0100"
       "00000010"},
      {"\xE6\x97\xA5"
       "a",
       "Shift_JIS", false,
       "0111"
       "00010100"
       "0100"
       "00000011"},  // byte mode: ECI 20
      {"\xE6\x97\xA5\xE6\x9C\xAC", "Shift_JIS", false,
       "1000"
       "00000010"},  // Kanji mode needs none
      {"123", "UTF-8", false,
       "0001"
       "0000000011"},  // numeric: no ECI
      {"AB", "UTF-8", false,
       "0010"
       "000000010"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + (" / " + c.charset));
    const EncodeHints hints = charsetHints(c.charset, c.disableECI);
    const QRCode code = Encoder::encode(c.text, level('L'), &hints);
    EXPECT_EQ(leadingBits(code, static_cast<int>(c.header.size())), c.header);
  }
}

TEST(Encoder, AnnouncedECIValues) {
  struct Case {
    const char* encoding;
    std::optional<int> value;
  } cases[] = {
      {"UTF-8", 26},
      {"utf8", 26},
      {"ISO-8859-1", 3},
      {"iso-8859-1", 3},
      {"latin1", 3},
      {"CP437", 2},
      {"ISO-8859-4", 6},
      {"ISO-8859-3", 5},
      {"ISO-8859-10", 12},
      {"ISO-8859-14", 16},
      {"ISO-8859-16", 18},
      {"US-ASCII", 27},
      {"Shift_JIS", 20},
      {"SJIS", 20},
      {"windows-1252", 23},
      {"UTF-16BE", 25},
      {"GB2312", 29},
      {"EUC-CN", 29},
      {"EUC-KR", 30},
      {"Big5", 28},
      {"UTF-16LE", std::nullopt},
      {"KOI8-R", std::nullopt},
      {"no-such-set", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    EXPECT_EQ(Encoder::getECIValueForEncoding(c.encoding), c.value);
  }
}

TEST(Encoder, ECIDesignatorsUseOneTwoOrThreeBytes) {
  struct Case {
    int value;
    std::string bits;
  } cases[] = {
      {0,
       "0111"
       "00000000"},
      {26,
       "0111"
       "00011010"},
      {127,
       "0111"
       "01111111"},
      {128,
       "0111"
       "10000000"
       "10000000"},
      {170,
       "0111"
       "10000000"
       "10101010"},
      {16383,
       "0111"
       "10111111"
       "11111111"},
      {16384,
       "0111"
       "11000000"
       "01000000"
       "00000000"},
      {999999,
       "0111"
       "110" +
           binary(999999, 21)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    BitArray bits;
    Encoder::appendECI(c.value, bits);
    EXPECT_EQ(bitString(bits), c.bits);
  }
  for (int bad : {-1, 1000000, INT_MAX}) {
    BitArray bits;
    Testing::expectArgumentError([&] { Encoder::appendECI(bad, bits); },
                                 "Bad ECI value: " + std::to_string(bad));
  }
}

// Kanji characters are 13-bit values; the standard's examples are 点 (0x935F) and 茗 (0xE4AA).
TEST(Encoder, KanjiCharactersBecomeThirteenBitValues) {
  BitArray bits;
  Encoder::appendKanjiBytes("\xE7\x82\xB9\xE8\x8C\x97", bits);
  EXPECT_EQ(bitString(bits), binary(0x0D9F, 13) + binary(0x1AAA, 13));
}

TEST(Encoder, NumericAndAlphanumericGroups) {
  struct Case {
    const char* text;
    bool alphanumeric;
    std::string bits;
  } cases[] = {
      {"012", false, binary(12, 10)},
      {"0123", false, binary(12, 10) + binary(3, 4)},
      {"01234", false, binary(12, 10) + binary(34, 7)},
      {"999999", false, binary(999, 10) + binary(999, 10)},
      {"AC-42", true, binary(10 * 45 + 12, 11) + binary(41 * 45 + 4, 11) + binary(2, 6)},
      {"::", true, binary(44 * 45 + 44, 11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    BitArray bits;
    if (c.alphanumeric)
      Encoder::appendAlphanumericBytes(c.text, bits);
    else
      Encoder::appendNumericBytes(c.text, bits);
    EXPECT_EQ(bitString(bits), c.bits);
  }
}

// The smallest version that holds the text, at each boundary of the standard's capacity table:
// the largest text that fits and one character more.
TEST(Encoder, ChoosesTheSmallestVersionThatHoldsTheText) {
  const std::string kanji = "\xE6\xBC\xA2";  // 漢
  auto repeat = [](const std::string& unit, int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += unit;
    return s;
  };
  struct Case {
    std::string text;
    char level;
    std::string charset;
    int version;  // 0: too big for version 40
  } cases[] = {
      {repeat("a", 17), 'L', "", 1},
      {repeat("a", 18), 'L', "", 2},
      {repeat("a", 14), 'M', "", 1},
      {repeat("a", 15), 'M', "", 2},
      {repeat("a", 7), 'H', "", 1},
      {repeat("a", 8), 'H', "", 2},
      {repeat("1", 41), 'L', "", 1},
      {repeat("1", 42), 'L', "", 2},
      {repeat("A", 25), 'L', "", 1},
      {repeat("A", 26), 'L', "", 2},
      {repeat(kanji, 10), 'L', "Shift_JIS", 1},
      {repeat(kanji, 11), 'L', "Shift_JIS", 2},
      // The ECI header takes 12 bits of version 1's 152.
      {repeat("a", 16), 'L', "UTF-8", 1},
      {repeat("a", 17), 'L', "UTF-8", 2},
      // Versions 10 and up count bytes in 16 bits instead of 8.
      {repeat("a", 230), 'L', "", 9},
      {repeat("a", 231), 'L', "", 10},
      {repeat("a", 2953), 'L', "", 40},
      {repeat("a", 2954), 'L', "", 0},
      {repeat("a", 1273), 'H', "", 40},
      {repeat("a", 1274), 'H', "", 0},
      {repeat("1", 7089), 'L', "", 40},
      {repeat("1", 7090), 'L', "", 0},
      {repeat("A", 4296), 'L', "", 40},
      {repeat("A", 4297), 'L', "", 0},
      {repeat(kanji, 1817), 'L', "Shift_JIS", 40},
      {repeat(kanji, 1818), 'L', "Shift_JIS", 0},
      {repeat("1", 3057), 'H', "", 40},
      {repeat("1", 3058), 'H', "", 0},
      // Three UTF-8 bytes to one byte of the set: 8856 bytes of text still fill version 40.
      {repeat("\xE2\x82\xAC", 2952), 'L', "ISO-8859-15", 40},
      {repeat("\xE2\x82\xAC", 2953), 'L', "ISO-8859-15", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " bytes at " + c.level + " " + c.charset);
    const EncodeHints hints = charsetHints(c.charset);
    if (c.version == 0) {
      expectError<WriterException>([&] { Encoder::encode(c.text, level(c.level), &hints); }, "Data too big");
    } else {
      const QRCode code = Encoder::encode(c.text, level(c.level), &hints);
      EXPECT_EQ(code.Version()->VersionNumber(), c.version);
      EXPECT_EQ(code.Matrix()->Width(), 17 + 4 * c.version);
    }
  }
}

TEST(Encoder, PadsWithAlternatingPadCodewords) {
  const QRCode code = Encoder::encode("1", level('L'));
  // 0001 0000000001 0001, terminator 0000, two zero bits to the byte: three bytes, then 16 pads.
  const std::vector<std::uint8_t> data = dataCodewords(code);
  ASSERT_EQ(data.size(), 19u);
  EXPECT_EQ(data[0], 0x10);
  EXPECT_EQ(data[1], 0x04);
  EXPECT_EQ(data[2], 0x40);
  for (std::size_t i = 3; i < data.size(); i++) EXPECT_EQ(data[i], (i - 3) % 2 == 0 ? 0xEC : 0x11) << i;

  // The terminator is cut short when the capacity ends first.
  BitArray full;
  for (int i = 0; i < 7; i++) full.appendBits(0x55, 8);
  full.appendBits(0x3, 6);
  Encoder::terminateBits(8, full);
  EXPECT_EQ(full.Size(), 64);
  EXPECT_EQ(bitString(full).substr(56), "00001100");
}

// With several blocks, data codewords are split into blocks in order, each with its own check
// codewords, and read out column-wise; 5-Q has two groups (2 x 15 and 2 x 16 data codewords).
TEST(Encoder, InterleavesBlocksOfUnequalLength) {
  const QRCode code = Encoder::encode(std::string(50, 'k'), level('Q'));
  ASSERT_EQ(code.Version()->VersionNumber(), 5);
  const ByteMatrix& m = *code.Matrix();
  const auto placed = Testing::readPlacedCodewords([&](int x, int y) { return m.get(x, y) == 1; },
                                                   *code.Version(), code.MaskPattern());
  ASSERT_EQ(placed.size(), 134u);
  const std::vector<std::uint8_t> data = Testing::deinterleaveData(placed, *code.Version(), level('Q'));
  // Byte mode, 50 bytes, then 'k' (0x6B) bytes shifted by the 12 header bits.
  EXPECT_EQ(data[0], 0x43);
  EXPECT_EQ(data[1], 0x26);
  EXPECT_EQ(data[2], 0xB6);
  const std::size_t starts[] = {0, 15, 30, 46};
  for (int block = 0; block < 4; block++) {
    SCOPED_TRACE(block);
    const std::size_t end = block == 3 ? 62 : starts[block + 1];
    const std::vector<std::uint8_t> blockData(data.begin() + starts[block], data.begin() + end);
    EXPECT_EQ(Testing::deinterleaveCheck(placed, *code.Version(), level('Q'), block),
              Encoder::generateECBytes(blockData, 18));
  }
}

TEST(Encoder, BlockSizes) {
  struct Case {
    int total, data, blocks, id, expectedData, expectedEC;
  } cases[] = {
      {26, 9, 1, 0, 9, 17},                                   // 1-H
      {70, 26, 2, 0, 13, 22},                                 // 3-H
      {196, 66, 4, 0, 16, 33},                                // 7-H: equal blocks
      {134, 62, 4, 0, 15, 18},                                // 5-Q: group 1
      {134, 62, 4, 1, 15, 18}, {134, 62, 4, 2, 16, 18},       // group 2
      {134, 62, 4, 3, 16, 18}, {3706, 1276, 81, 80, 16, 30},  // 40-H
  };
  for (const auto& c : cases) {
    int d = -1;
    int ec = -1;
    Encoder::getNumDataBytesAndNumECBytesForBlockID(c.total, c.data, c.blocks, c.id, d, ec);
    EXPECT_EQ(d, c.expectedData) << c.total << "/" << c.id;
    EXPECT_EQ(ec, c.expectedEC) << c.total << "/" << c.id;
  }
}

// The mask choice lays each candidate out from one shared unmasked layout; it must agree with
// building every candidate from scratch and scoring it, the lowest mask winning ties.
TEST(Encoder, MaskChoiceIsTheLowestPenaltyAndTheLowestNumberOnTies) {
  int ties = 0;
  const char* texts[] = {"A", "01234567", "hello world", "HELLO WORLD", "https://example.com/", "x", "7",
                         "Kodrin 2026", "AAAAAAAAAAAAAAAAAAAA", "0000000000000000", "QR", "qr",
                         // Two masks tie for the lowest penalty: 0 and 7 at L, 2 and 7 at H, 4 and 5 at H.
                         "T46", "1005713", "T206"};
  for (const char* text : texts) {
    for (char l : std::string("LMQH")) {
      SCOPED_TRACE(std::string(text) + " " + l);
      const QRCode code = Encoder::encode(text, level(l));
      const Version& version = *code.Version();
      // The final bit stream, read back in placement order.
      const ByteMatrix& m = *code.Matrix();
      const auto placed = Testing::readPlacedCodewords([&](int x, int y) { return m.get(x, y) == 1; },
                                                       version, code.MaskPattern());
      BitArray bits;
      for (std::uint8_t b : placed) bits.appendBits(b, 8);
      int best = -1;
      int bestPenalty = INT_MAX;
      int countAtBest = 0;
      for (int mask = 0; mask < 8; mask++) {
        ByteMatrix candidate(m.Width(), m.Height());
        MatrixUtil::buildMatrix(bits, level(l), version, mask, candidate);
        if (mask == code.MaskPattern()) {
          EXPECT_EQ(candidate, m);
        }
        const int penalty = Encoder::calculateMaskPenalty(candidate);
        if (penalty < bestPenalty) {
          bestPenalty = penalty;
          best = mask;
          countAtBest = 1;
        } else if (penalty == bestPenalty) {
          countAtBest++;
        }
      }
      EXPECT_EQ(code.MaskPattern(), best);
      if (countAtBest > 1) ties++;
      ByteMatrix scratch(m.Width(), m.Height());
      EXPECT_EQ(Encoder::chooseMaskPattern(bits, level(l), version, scratch), best);
    }
  }
  // The table holds inputs where two masks score the same, so the tie rule is exercised.
  EXPECT_GT(ties, 0);
}

TEST(Encoder, FailuresRaiseWriterExceptionWithTheirMessages) {
  const EncodeHints foo = charsetHints("Foo");
  const EncodeHints ascii = charsetHints("US-ASCII");
  const EncodeHints sjis = charsetHints("Shift_JIS");
  struct Case {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[] { Encoder::encode("\xE2\x82\xAC", level('L')); },
       "Character U+20AC cannot be encoded in ISO-8859-1"},
      {[&] { Encoder::encode("\xC3\xA9", level('L'), &ascii); },
       "Character U+00E9 cannot be encoded in US-ASCII"},
      {[&] { Encoder::encode("\xF0\x9F\x98\x80", level('L'), &sjis); },
       "Character U+1F600 cannot be encoded in Shift_JIS"},
      {[&] { Encoder::encode("abc", level('L'), &foo); }, "Unsupported character set: Foo"},
      {[] {
         Encoder::encode(
             "\xFF"
             "abc",
             level('L'));
       },
       "Text is not valid UTF-8"},
      {[] { Encoder::chooseVersion(INT_MAX, level('L')); }, "Data too big"},
      // Too long for any symbol whatever its characters: refused before it is converted.
      {[] { Encoder::encode(std::string(Encoder::MAX_CONTENT_BYTES + 1, '1'), level('L')); }, "Data too big"},
      {[] { Encoder::encode(std::string(1'000'000, '\xFF'), level('L')); }, "Data too big"},
      {[] {
         BitArray b;
         Encoder::appendLengthInfo(256, Version::getVersionForNumber(1), Mode::BYTE, b);
       },
       "256 is bigger than 255"},
      {[] {
         BitArray b;
         Encoder::appendLengthInfo(65536, Version::getVersionForNumber(10), Mode::BYTE, b);
       },
       "65536 is bigger than 65535"},
      {[] {
         BitArray b;
         Encoder::appendBytes("x", Mode::ECI, b, "UTF-8");
       },
       "Invalid mode: ECI"},
      {[] {
         BitArray b;
         Encoder::appendAlphanumericBytes("Ab", b);
       },
       ""},
      {[] {
         BitArray b;
         Encoder::appendNumericBytes("12a", b);
       },
       ""},
      {[] {
         BitArray b;
         Encoder::appendKanjiBytes("ab", b);
       },
       "Invalid byte sequence"},
      {[] {
         BitArray b;
         b.appendBits(0x1FF, 9);
         Encoder::terminateBits(1, b);
       },
       "data bits cannot fit in the QR Code9 > 8"},
      {[] {
         BitArray b;
         b.appendBits(0xAB, 8);
         Encoder::interleaveWithECBytes(b, 26, 19, 1);
       },
       "Number of bits and data bytes does not match"},
      {[] {
         int d = 0, e = 0;
         Encoder::getNumDataBytesAndNumECBytesForBlockID(26, 19, 1, 1, d, e);
       },
       "Block ID too large"},
      {[] {
         BitArray b;
         for (int i = 0; i < 27; i++) b.appendBits(0, 8);
         ByteMatrix m(21, 21);
         MatrixUtil::clearMatrix(m);
         MatrixUtil::embedBasicPatterns(Version::getVersionForNumber(1), m);
         MatrixUtil::embedTypeInfo(level('L'), 0, m);
         MatrixUtil::embedDataBits(b, 0, m);
       },
       "Not all bits consumed: 208/216"},
      {[] {
         BitArray b;
         MatrixUtil::makeTypeInfoBits(level('L'), 8, b);
       },
       "Invalid mask pattern"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    expectError<WriterException>(c.call, c.message);
  }
}

TEST(Encoder, ResultRecordsItsChoices) {
  const QRCode code = Encoder::encode("HELLO WORLD", level('Q'));
  EXPECT_EQ(code.Mode()->Name(), "ALPHANUMERIC");
  EXPECT_EQ(code.ECLevel()->Name(), "Q");
  EXPECT_EQ(code.ECLevel(), ErrorCorrectionLevel::Q);  // the shared instance
  EXPECT_EQ(code.Version()->VersionNumber(), 1);
  EXPECT_TRUE(QRCode::isValidMaskPattern(code.MaskPattern()));
  EXPECT_NE(code.ToString().find(" version: 1\n"), std::string::npos);

  const QRCode empty;
  EXPECT_EQ(empty.MaskPattern(), -1);
  EXPECT_FALSE(empty.Matrix().has_value());
  for (int p : {-1, 8, INT_MIN}) EXPECT_FALSE(QRCode::isValidMaskPattern(p));
}
