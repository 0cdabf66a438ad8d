// The Data Matrix encoder: the writer's argument checks and hints, the high-level encoder's
// codewords for the cases the standard pins down, the end-of-data and backtracking cases that
// once went wrong, and every encodation round-tripped through our decoder.
#include <gtest/gtest.h>

#include <algorithm>

#include "datamatrix/DmTestSupport.h"
#include "kodrin/common/reedsolomon/ReedSolomonDecoder.h"
#include "kodrin/datamatrix/decoder/BitMatrixParser.h"
#include "kodrin/datamatrix/decoder/DataBlock.h"
#include "kodrin/datamatrix/decoder/Decoder.h"
#include "kodrin/datamatrix/encoder/DefaultPlacement.h"
#include "kodrin/datamatrix/encoder/SymbolInfo.h"
#include "support/ExpectError.h"

namespace Kodrin::Testing {
namespace {

using DataMatrix::DataMatrixWriter;
using DataMatrix::Internal::Decoder;
using DataMatrix::Internal::HighLevelEncoder;
using DataMatrix::Internal::SymbolInfo;

std::vector<int> codewords(const std::string& s) {
  std::vector<int> v;
  for (char c : s) v.push_back(static_cast<unsigned char>(c));
  return v;
}

// What our decoder reads from our symbol, as bytes.
std::optional<std::string> roundTrip(const BitMatrix& symbol) {
  auto result = Decoder().decode(symbol);
  if (!result) return std::nullopt;
  return latin1Bytes(*result->Text());
}

TEST(DataMatrixEncoderTest, WriterRefusesMisuseWithTheDocumentedMessages) {
  DataMatrixWriter writer;
  EXPECT_THROW_MSG(writer.encode("", BarcodeFormat::DATA_MATRIX, 0, 0), ArgumentException,
                   "Found empty contents");
  EXPECT_THROW_MSG(writer.encode("a", BarcodeFormat::QR_CODE, 0, 0), ArgumentException,
                   "Can only encode DATA_MATRIX, but got QR_CODE");
  EXPECT_THROW_MSG(writer.encode("a", BarcodeFormat::DATA_MATRIX, -1, 5), ArgumentException,
                   "Requested dimensions are too small: -1x5");
  EncodeHints hints;
  hints.set(EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION, 6);
  EXPECT_THROW_MSG(writer.encode("a", BarcodeFormat::DATA_MATRIX, 0, 0, &hints), InvalidOperationException,
                   "Illegal mode: 6");
  hints.set(EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION, 3);
  EXPECT_THROW_MSG(writer.encode("a", BarcodeFormat::DATA_MATRIX, 0, 0, &hints), ArgumentException,
                   "Illegal character: a (0x61)");
  // The largest symbol holds 1558 data codewords: 3116 digits fit, 3117 do not.
  EXPECT_EQ(writer.encode(std::string(3116, '7'), BarcodeFormat::DATA_MATRIX, 0, 0).Width(), 144);
  EXPECT_THROW_MSG(writer.encode(std::string(3117, '7'), BarcodeFormat::DATA_MATRIX, 0, 0), ArgumentException,
                   "Can't find a symbol arrangement that matches the message. Data codewords: 1559");
  // Size requests do not scale the bare symbol.
  EXPECT_EQ(writer.encode("123456", BarcodeFormat::DATA_MATRIX, 400, 300).Width(), 10);
}

TEST(DataMatrixEncoderTest, HighLevelCodewordsOfTheStandardCases) {
  // Six digits: three digit pairs fill the 10 x 10 symbol exactly.
  EXPECT_EQ(codewords(HighLevelEncoder::encodeHighLevel("123456")), (std::vector<int>{142, 164, 186}));
  // One letter: c + 1, the pad 129, then a randomised pad.
  EXPECT_EQ(codewords(HighLevelEncoder::encodeHighLevel("a")), (std::vector<int>{98, 129, 70}));
  // "é" is two UTF-8 bytes, each upper-shifted in ASCII: 235, 0xC3 - 127, 235, 0xA9 - 127.
  const auto accented = codewords(HighLevelEncoder::encodeHighLevel("\xC3\xA9"));
  EXPECT_EQ(std::vector<int>(accented.begin(), accented.begin() + 4), (std::vector<int>{235, 68, 235, 42}));
  // Macro 05: header and trailer become codeword 236.
  const auto macro =
      codewords(HighLevelEncoder::encodeHighLevel("[)>\x1E"
                                                  "05\x1D"
                                                  "AB\x1E\x04"));
  EXPECT_EQ(macro.front(), 236);
  EXPECT_EQ(macro[1], 'A' + 1);
  EXPECT_EQ(macro[2], 'B' + 1);
  // C40 from the start: latch 230, then the triplets.
  EXPECT_EQ(codewords(HighLevelEncoder::encodeHighLevel("AIMAIMAIM", SymbolShapeHint::FORCE_NONE,
                                                        std::nullopt, std::nullopt, 1)),
            (std::vector<int>{230, 91, 11, 91, 11, 91, 11, 254}));
}

TEST(DataMatrixEncoderTest, CharacterSetHintWritesTheTextInThatSetWithItsEci) {
  const std::string russian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  const std::string german =
      "Gr\xC3\xBC\xC3\x9F"
      "e";  // Grüße
  struct Case {
    const char* charset;
    bool disableEci;
    std::string text;
    int eciCodeword;  // the codeword after 241 (ECI value + 1), 0 for no ECI
    bool readsBack;   // without an ECI the reader takes the bytes as ISO-8859-1
  };
  const std::vector<Case> cases = {
      {"UTF-8", false, russian, 27, true},         // ECI 26
      {"ISO-8859-5", false, russian, 8, true},     // ECI 7, one byte per letter
      {"windows-1251", false, russian, 23, true},  // ECI 22
      {"Shift_JIS", false, "\xE6\x97\xA5\xE6\x9C\xAC", 21, true},
      {"ISO-8859-1", false, german, 0, true},    // what readers assume
      {"UTF-8", false, "plain ASCII", 0, true},  // nothing to announce
      {"UTF-8", true, russian, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + c.text);
    EncodeHints hints;
    hints.set(EncodeHintType::CHARACTER_SET, std::string(c.charset));
    if (c.disableEci) hints.set(EncodeHintType::DISABLE_ECI, true);
    const BitMatrix symbol = DataMatrixWriter().encode(c.text, BarcodeFormat::DATA_MATRIX, 0, 0, &hints);
    const auto result = Decoder().decode(symbol);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->RawBytes());
    const std::vector<int> raw(result->RawBytes()->begin(), result->RawBytes()->end());
    ASSERT_GE(raw.size(), 2u);
    if (c.eciCodeword > 0)
      EXPECT_EQ(std::vector<int>(raw.begin(), raw.begin() + 2), (std::vector<int>{241, c.eciCodeword}));
    else
      EXPECT_EQ(std::count(raw.begin(), raw.end(), 241), 0);
    EXPECT_EQ(*result->Text() == c.text, c.readsBack) << *result->Text();
  }
  // Without the hint the text's UTF-8 bytes go in unannounced, as before.
  const auto unannounced = codewords(HighLevelEncoder::encodeHighLevel(russian));
  EXPECT_EQ(std::count(unannounced.begin(), unannounced.end(), 241), 0);
  EncodeHints klingon;
  klingon.set(EncodeHintType::CHARACTER_SET, std::string("KLINGON"));
  EXPECT_THROW_MSG(DataMatrixWriter().encode("a", BarcodeFormat::DATA_MATRIX, 0, 0, &klingon),
                   WriterException, "Unsupported character set: KLINGON");
}

TEST(DataMatrixEncoderTest, EdifactEndingTwoCodewordsBeforeTheSymbolsEndReadsBack) {
  // EDIFACT runs that end with one ASCII codeword of text left, in symbols where that leaves two
  // codewords or fewer after the EDIFACT data: readers take those as ASCII without an unlatch, so
  // an unlatch written there came back as an extra character ('{' for the unlatch codeword 124).
  const std::vector<std::string> texts = {
      std::string("\0LD 1@?@2\0", 10),  // found by fuzzing, in the 18 x 32 rectangle
      "ABCDEFGH\x01",
      "ABCDEFGH12",
      "ABCD@?@2;",
      "LD 1@?@2ABCD\n",
  };
  for (const std::string& text : texts) {
    for (SymbolShapeHint shape :
         {SymbolShapeHint::FORCE_NONE, SymbolShapeHint::FORCE_SQUARE, SymbolShapeHint::FORCE_RECTANGLE}) {
      SCOPED_TRACE(::testing::PrintToString(text) + " shape " + std::to_string(static_cast<int>(shape)));
      for (int encodation : {0, 4}) {
        BitMatrix symbol(1);
        try {
          symbol = writeDm(text, encodation, shape);
        } catch (const ArgumentException&) {
          continue;  // EDIFACT from the start cannot take every character
        }
        EXPECT_EQ(roundTrip(symbol), text);
      }
    }
  }
}

TEST(DataMatrixEncoderTest, MacroWithNothingInsideReadsBackInEveryStartingEncodation) {
  // The macro codeword stands for the header and trailer, which leaves no text to encode: a latch
  // to the starting encodation with nothing after it had readers take the padding as EDIFACT
  // (" ]13" came back, found by fuzzing) or as a Base 256 length (no symbol at all).
  const std::vector<std::string> texts = {
      std::string("[)>\x1E"
                  "05\x1D\x1E\x04"),
      std::string("[)>\x1E"
                  "06\x1D\x1E\x04"),
      std::string("[)>\x1E"
                  "05\x1D"
                  "A\x1E\x04"),
  };
  for (const std::string& text : texts) {
    for (SymbolShapeHint shape :
         {SymbolShapeHint::FORCE_NONE, SymbolShapeHint::FORCE_SQUARE, SymbolShapeHint::FORCE_RECTANGLE}) {
      for (int encodation = 0; encodation <= 5; ++encodation) {
        SCOPED_TRACE(::testing::PrintToString(text) + " shape " + std::to_string(static_cast<int>(shape)) +
                     " encodation " + std::to_string(encodation));
        BitMatrix symbol(1);
        try {
          symbol = writeDm(text, encodation, shape);
        } catch (const ArgumentException&) {
          continue;  // a starting encodation that cannot take the text's characters
        }
        EXPECT_EQ(roundTrip(symbol), text);
      }
    }
  }
}

TEST(DataMatrixEncoderTest, ShapeAndSizeHintsChooseTheSymbol) {
  EXPECT_EQ(writeDm("ab", 0, SymbolShapeHint::FORCE_RECTANGLE).Width(), 18);
  EXPECT_EQ(writeDm("ab", 0, SymbolShapeHint::FORCE_RECTANGLE).Height(), 8);
  EXPECT_EQ(writeDm("ab", 0, SymbolShapeHint::FORCE_NONE, Dimension(20, 20)).Width(), 20);
  EXPECT_EQ(writeDm(std::string(40, 'x'), 0, SymbolShapeHint::FORCE_SQUARE).Height(),
            writeDm(std::string(40, 'x'), 0, SymbolShapeHint::FORCE_SQUARE).Width());
  EXPECT_EQ(SymbolInfo::lookup(31, SymbolShapeHint::FORCE_NONE, nullptr, nullptr, false)->getSymbolWidth(),
            36);
  EXPECT_EQ(SymbolInfo::lookup(1559, SymbolShapeHint::FORCE_NONE, nullptr, nullptr, false), nullptr);
  const Dimension max(20, 20);
  EXPECT_EQ(SymbolInfo::lookup(30, SymbolShapeHint::FORCE_NONE, nullptr, &max, false), nullptr);
}

// Texts that each encodation must carry exactly; some of them once lost or garbled data in C40 and
// Text (backtracking over characters of different sizes, extended characters at the end of data)
// or in X12 (an unfinished triplet before the pads).
const std::vector<std::string>& roundTripTexts() {
  static const std::vector<std::string> texts = {
      "A",
      "1",
      "12",
      "123",
      "AB",
      "ABC",
      "ABCD",
      "abc",
      "a\xC2\xB0"
      "aAa\xC2\xB0",
      "A\xC2\xB0",
      "1\xC2\xB0",
      "aa\xC2\xB0",
      "A\xC2\xB0\xC2\xB0",
      "\xC2\xB0",
      "Hello, World!",
      "hello world",
      "HELLO WORLD 123",
      "ABC*>\r123 XYZ",
      "ABC*>\r123 XY",
      "ABC*>\r123 X",
      "EDIFACT:;<=>?@ABC[\\]^",
      "EDI",
      "EDIF",
      "EDIFA",
      "lowercase text with digits 0123456789",
      "MIXED case Text with UPPER and lower",
      std::string("binary\x00\x01\x02\xFF\xFE", 11),
      "\xE9t\xE9 \xE0 la plage",
      "caf\xC3\xA9",
      "0123456789012345678901234567890123456789",
      "`{|}~\x7F",
      "\x1D"
      "01034531200000111719112510ABCD1234",
      std::string(300, 'A'),
      std::string(250, 'z'),
      std::string(700, '\xB5'),
      std::string(1500, '9'),
  };
  return texts;
}

TEST(DataMatrixEncoderTest, EveryDefaultEncodationRoundTripsEveryText) {
  for (int encodation = 0; encodation < 6; encodation++) {
    for (const auto& text : roundTripTexts()) {
      SCOPED_TRACE("encodation " + std::to_string(encodation) + ", text of " + std::to_string(text.size()) +
                   " bytes: " + text.substr(0, 20));
      BitMatrix symbol(1);
      try {
        symbol = writeDm(text, encodation);
      } catch (const ArgumentException& e) {
        // X12 and EDIFACT as the starting encodation cannot take every character.
        EXPECT_TRUE(encodation == 3 || encodation == 4) << e.what();
        EXPECT_NE(std::string(e.what()).find("Illegal character"), std::string::npos) << e.what();
        continue;
      }
      EXPECT_EQ(roundTrip(symbol), text);
    }
  }
}

TEST(DataMatrixEncoderTest, EveryShapeAndMinimumSizeRoundTrips) {
  for (const int dataCodewords : {1, 5, 10, 20, 40, 100, 300, 800, 1500}) {
    const std::string text(static_cast<std::size_t>(dataCodewords), 'k');
    for (auto shape :
         {SymbolShapeHint::FORCE_NONE, SymbolShapeHint::FORCE_SQUARE, SymbolShapeHint::FORCE_RECTANGLE}) {
      if (shape == SymbolShapeHint::FORCE_RECTANGLE && dataCodewords > 49) continue;
      EXPECT_EQ(roundTrip(writeDm(text, 0, shape)), text) << dataCodewords;
    }
  }
}

// The 144 x 144 symbol's check codewords follow the standard's interleave (codeword c of the
// symbol in block c mod 10): every block is a valid Reed-Solomon codeword read that way, and not
// when read in the order some encoders use (check word m in block m mod 10).
TEST(DataMatrixEncoderTest, Symbol144x144InterleavesItsCheckWordsAsTheStandardSays) {
  const BitMatrix symbol = writeDm("144 x 144 symbol", 0, SymbolShapeHint::FORCE_SQUARE, Dimension(144, 144));
  ASSERT_EQ(symbol.Width(), 144);
  DataMatrix::Internal::BitMatrixParser parser(symbol);
  const auto codewords = parser.readCodewords();
  ASSERT_TRUE(codewords);
  const Common::ReedSolomon::ReedSolomonDecoder rs(Common::ReedSolomon::GenericGF::DATA_MATRIX_FIELD_256());
  for (bool otherOrder : {false, true}) {
    int validBlocks = 0;
    for (auto& block :
         DataMatrix::Internal::DataBlock::getDataBlocks(*codewords, *parser.getVersion(), otherOrder)) {
      std::vector<int> ints(block.Codewords().begin(), block.Codewords().end());
      const auto corrected = rs.correct(ints, 62);
      validBlocks += corrected && *corrected == 0 ? 1 : 0;
    }
    EXPECT_EQ(validBlocks, otherOrder ? 0 : 10);
  }
}

TEST(DataMatrixEncoderTest, PlacementFillsEveryModuleAndMarksTheFixedCorner) {
  // 12 x 12 has a 10 x 10 data area: 100 modules for 12 codewords (96 bits), so the corner 2 x 2
  // square is fixed: dark at bottom-right and its diagonal neighbour, the other two light.
  DataMatrix::Internal::DefaultPlacement placement(std::string(12, '\0'), 10, 10);
  placement.place();
  for (int row = 0; row < 10; row++)
    for (int col = 0; col < 10; col++)
      EXPECT_EQ(placement.hasBit(col, row), !((col == 8 && row == 9) || (col == 9 && row == 8)))
          << col << "," << row;
  EXPECT_TRUE(placement.getBit(9, 9));
  EXPECT_TRUE(placement.getBit(8, 8));
  EXPECT_FALSE(placement.getBit(8, 9));
  EXPECT_FALSE(placement.getBit(9, 8));
  EXPECT_THROW(placement.getBit(10, 0), IndexOutOfRangeException);
}

}  // namespace
}  // namespace Kodrin::Testing
