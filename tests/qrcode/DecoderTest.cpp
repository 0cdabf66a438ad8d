// The QR decoder below the detector: the bit-stream parser on hand-built streams (every segment
// mode, ECI, FNC1, structured append, line breaks, truncation and invalid input), and the grid
// decoder on peer-made symbols with damaged, unmasked or mirrored format and version areas.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/decoder/BitMatrixParser.h"
#include "kodrin/qrcode/decoder/DataBlock.h"
#include "kodrin/qrcode/decoder/DataMask.h"
#include "kodrin/qrcode/decoder/DecodedBitStreamParser.h"
#include "kodrin/qrcode/decoder/Decoder.h"
#include "kodrin/qrcode/decoder/QRCodeDecoderMetaData.h"
#include "kodrin/qrcode/decoder/Version.h"
#include "support/QrPeerSymbols.h"

namespace Kodrin::QrCode::Internal {
namespace {

using Testing::QrContent;
using Testing::QrPeer;
using Testing::QrRequest;

// Bits appended most significant first, then padded to whole bytes with zeros.
class BitWriter {
 public:
  BitWriter& put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) bits_.push_back(((value >> i) & 1) != 0);
    return *this;
  }
  BitWriter& bytes(const std::string& s) {
    for (unsigned char c : s) put(c, 8);
    return *this;
  }
  std::vector<std::uint8_t> done() const {
    std::vector<std::uint8_t> out((bits_.size() + 7) / 8);
    for (std::size_t i = 0; i < bits_.size(); ++i)
      if (bits_[i]) out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    return out;
  }

 private:
  std::vector<bool> bits_;
};

std::shared_ptr<Common::DecoderResult> parse(const BitWriter& w, int version = 1,
                                             const DecodeHints* hints = nullptr) {
  return DecodedBitStreamParser::decode(w.done(), Version::getVersionForNumber(version),
                                        ErrorCorrectionLevel::M.get(), hints);
}

std::optional<std::string> textOf(const BitWriter& w, int version = 1, const DecodeHints* hints = nullptr) {
  auto r = parse(w, version, hints);
  if (!r) return std::nullopt;
  return r->Text();
}

TEST(DecodedBitStreamParserTest, NumericAlphanumericAndByteSegments) {
  // 8 digits: 012 345 67 in 10 + 10 + 7 bits.
  EXPECT_EQ(textOf(BitWriter().put(1, 4).put(8, 10).put(12, 10).put(345, 10).put(67, 7)), "01234567");
  EXPECT_EQ(textOf(BitWriter().put(1, 4).put(1, 10).put(9, 4)), "9");
  // "AC-42": pairs (10, 12), (41, 4) and the single 2.
  EXPECT_EQ(textOf(BitWriter().put(2, 4).put(5, 9).put(10 * 45 + 12, 11).put(41 * 45 + 4, 11).put(2, 6)),
            "AC-42");
  EXPECT_EQ(textOf(BitWriter().put(4, 4).put(3, 8).bytes("abc").put(0, 4)), "abc");
  // The count field widens with the version: 16 bits for bytes from version 10.
  EXPECT_EQ(textOf(BitWriter().put(4, 4).put(2, 16).bytes("hi"), 10), "hi");
  // Several segments in a row, and the terminator may be cut short by the end of data.
  EXPECT_EQ(textOf(BitWriter().put(1, 4).put(2, 10).put(42, 7).put(4, 4).put(1, 8).bytes("x").put(0, 3)),
            "42x");
}

TEST(DecodedBitStreamParserTest, ByteSegmentsRecordTheirBytesAndGuessOrAnnounceTheCharacterSet) {
  auto r = parse(BitWriter().put(4, 4).put(2, 8).put(0xC3, 8).put(0xA9, 8).put(4, 4).put(1, 8).put(0xE9, 8));
  ASSERT_TRUE(r);
  // C3 A9 guessed as UTF-8; E9 alone as ISO-8859-1. Both segments recorded raw.
  EXPECT_EQ(r->Text(), "\xC3\xA9\xC3\xA9");
  ASSERT_TRUE(r->ByteSegments());
  EXPECT_EQ(r->ByteSegments()->size(), 2u);
  EXPECT_EQ((*r->ByteSegments())[1], std::vector<std::uint8_t>{0xE9});
  EXPECT_EQ(r->ECLevel(), "M");
  // ECI 3 (ISO-8859-1): the same two bytes become two characters.
  EXPECT_EQ(textOf(BitWriter().put(7, 4).put(3, 8).put(4, 4).put(2, 8).put(0xC3, 8).put(0xA9, 8)),
            "\xC3\x83\xC2\xA9");
  // ECI 26 in two-byte form (10xxxxxx) and three-byte form (110xxxxx).
  EXPECT_EQ(
      textOf(BitWriter().put(7, 4).put(0x80, 8).put(26, 8).put(4, 4).put(2, 8).put(0xC3, 8).put(0xA9, 8)),
      "\xC3\xA9");
  EXPECT_EQ(
      textOf(BitWriter().put(7, 4).put(0xC0, 8).put(26, 16).put(4, 4).put(2, 8).put(0xC3, 8).put(0xA9, 8)),
      "\xC3\xA9");
  // The CHARACTER_SET hint replaces the guess.
  DecodeHints hints;
  hints.set(DecodeHintType::CHARACTER_SET, std::string("ISO-8859-1"));
  EXPECT_EQ(textOf(BitWriter().put(4, 4).put(2, 8).put(0xC3, 8).put(0xA9, 8), 1, &hints), "\xC3\x83\xC2\xA9");
  // No byte segment: no list at all.
  auto numeric = parse(BitWriter().put(1, 4).put(1, 10).put(5, 4));
  ASSERT_TRUE(numeric);
  EXPECT_FALSE(numeric->ByteSegments().has_value());
}

TEST(DecodedBitStreamParserTest, KanjiAndHanziSegments) {
  // Shift_JIS 0x935F ("点") packs as (0x93 - 0x81) * 0xC0 + (0x5F - 0x40); 0xE4AA as (0xE4 - 0xC1) * 0xC0 +
  // 0x6A.
  EXPECT_EQ(textOf(BitWriter()
                       .put(8, 4)
                       .put(2, 8)
                       .put((0x93 - 0x81) * 0xC0 + 0x1F, 13)
                       .put((0xE4 - 0xC1) * 0xC0 + 0x6A, 13)),
            "\xE7\x82\xB9\xE8\x8C\x97");
  // GB 2312 in subset 1: 0xA1A2 ("、") less 0xA1A1 packs as 0 * 0x60 + 1; 0xA5A1 ("ァ", row A5 of
  // the first region) as 4 * 0x60; 0xB0A1 ("啊") less 0xA6A1 as 10 * 0x60, the first of region two.
  EXPECT_EQ(
      textOf(BitWriter().put(0xD, 4).put(1, 4).put(3, 8).put(1, 13).put(4 * 0x60, 13).put(10 * 0x60, 13)),
      "\xE3\x80\x81\xE3\x82\xA1\xE5\x95\x8A");
  // Another subset is skipped without reading its data, with no text and no error.
  EXPECT_EQ(textOf(BitWriter().put(0xD, 4).put(2, 4).put(1, 8).put(4, 4).put(1, 8).bytes("z")), "z");
}

TEST(DecodedBitStreamParserTest, Fnc1StructuredAppendAndLineBreaks) {
  // FNC1: A % % B % C reads A % B GS C.
  auto alnum = [](const std::string& s) {
    static const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    BitWriter w;
    w.put(5, 4).put(2, 4).put(static_cast<std::uint32_t>(s.size()), 9);
    std::size_t i = 0;
    for (; i + 1 < s.size(); i += 2)
      w.put(static_cast<std::uint32_t>(chars.find(s[i]) * 45 + chars.find(s[i + 1])), 11);
    if (i < s.size()) w.put(static_cast<std::uint32_t>(chars.find(s[i])), 6);
    return w;
  };
  EXPECT_EQ(textOf(alnum("A%%B%C")),
            "A%B\x1D"
            "C");
  // FNC1 in second position carries an 8-bit application indicator before the next segment.
  EXPECT_EQ(textOf(BitWriter().put(9, 4).put(0x41, 8).put(2, 4).put(1, 9).put(38, 6)), "\x1D");
  EXPECT_EQ(parse(BitWriter().put(9, 4).put(0x4, 3)), nullptr);
  auto sa = parse(BitWriter().put(3, 4).put(0x21, 8).put(0x5A, 8).put(4, 4).put(1, 8).bytes("q"));
  ASSERT_TRUE(sa);
  EXPECT_EQ(sa->StructuredAppendSequenceNumber(), 0x21);
  EXPECT_EQ(sa->StructuredAppendParity(), 0x5A);
  EXPECT_TRUE(sa->StructuredAppend());
  // LF and CR LF both come out as CR LF.
  EXPECT_EQ(textOf(BitWriter().put(4, 4).put(3, 8).bytes("A\nB")), "A\r\nB");
  EXPECT_EQ(textOf(BitWriter().put(4, 4).put(6, 8).bytes("A\r\nB\n\n")), "A\r\nB\r\n\r\n");
}

TEST(DecodedBitStreamParserTest, InvalidOrTruncatedStreamsAreNoResult) {
  const std::vector<std::pair<const char*, BitWriter>> cases = {
      {"mode 6", BitWriter().put(6, 4).put(0, 12)},
      {"mode 14", BitWriter().put(14, 4).put(0, 12)},
      {"numeric group 1000", BitWriter().put(1, 4).put(3, 10).put(1000, 10)},
      {"numeric pair 100", BitWriter().put(1, 4).put(2, 10).put(100, 7)},
      {"numeric digit 10", BitWriter().put(1, 4).put(1, 10).put(10, 4)},
      {"numeric short", BitWriter().put(1, 4).put(3, 10).put(1, 2)},
      {"alphanumeric 45", BitWriter().put(2, 4).put(1, 9).put(45, 6)},
      {"alphanumeric pair 2025", BitWriter().put(2, 4).put(2, 9).put(2025, 11)},
      {"byte count beyond data", BitWriter().put(4, 4).put(5, 8).bytes("ab")},
      {"kanji count beyond data", BitWriter().put(8, 4).put(3, 8).put(0, 13)},
      {"hanzi count beyond data", BitWriter().put(0xD, 4).put(1, 4).put(2, 8).put(0, 13)},
      {"structured append short", BitWriter().put(3, 4).put(1, 8)},
      {"ECI value without table entry", BitWriter().put(7, 4).put(14, 8).put(4, 4).put(1, 8).bytes("a")},
      {"ECI prefix 111", BitWriter().put(7, 4).put(0xE0, 8).put(0, 16)},
      {"ECI cut short", BitWriter().put(7, 4).put(0x80, 8)},
      {"count field cut short", BitWriter().put(4, 4).put(1, 3)},
  };
  for (const auto& [name, w] : cases) EXPECT_EQ(parse(w), nullptr) << name;
  // Fewer than four bits left is the end of the stream, not an error.
  EXPECT_EQ(textOf(BitWriter().put(1, 4).put(2, 10).put(42, 7).put(0b101, 3)), "42");
}

// --- Grids -------------------------------------------------------------------------------------

BitMatrix peerGrid(QrPeer peer, int version, char level, const std::string& text,
                   QrContent content = QrContent::Utf8) {
  auto made = Testing::makeQrSymbols({QrRequest{peer, content, level, version, text}});
  if (!made[0]) throw std::runtime_error("peer refused");
  return std::move(*made[0]);
}

// The modules of each format copy in reading order, most significant bit first.
std::array<std::array<int, 2>, 15> formatCopy(int which, int dimension) {
  std::array<std::array<int, 2>, 15> cells{};
  std::size_t k = 0;
  if (which == 1) {
    for (int i = 0; i < 6; i++) cells[k++] = {i, 8};
    cells[k++] = {7, 8};
    cells[k++] = {8, 8};
    cells[k++] = {8, 7};
    for (int j = 5; j >= 0; j--) cells[k++] = {8, j};
  } else {
    for (int j = dimension - 1; j >= dimension - 7; j--) cells[k++] = {8, j};
    for (int i = dimension - 8; i < dimension; i++) cells[k++] = {i, 8};
  }
  return cells;
}

int readWord(const BitMatrix& m, const std::array<std::array<int, 2>, 15>& cells) {
  int word = 0;
  for (const auto& [x, y] : cells) word = (word << 1) | (m.get(x, y) ? 1 : 0);
  return word;
}

void writeWord(BitMatrix& m, const std::array<std::array<int, 2>, 15>& cells, int word) {
  for (std::size_t k = 0; k < 15; ++k) {
    const bool bit = ((word >> (14 - k)) & 1) != 0;
    if (bit != m.get(cells[k][0], cells[k][1])) m.flip(cells[k][0], cells[k][1]);
  }
}

std::optional<std::string> decodeGrid(BitMatrix grid) {
  Decoder decoder;
  auto r = decoder.decode(grid);
  if (!r) return std::nullopt;
  return r->Text();
}

TEST(DecoderTest, FormatInformationFromEitherCopyWithinThreeBits) {
  const std::string text = "format information";
  const BitMatrix grid = peerGrid(QrPeer::Segno, 2, 'Q', text);
  const int d = grid.Height();
  const int word = readWord(grid, formatCopy(1, d));
  ASSERT_EQ(word, readWord(grid, formatCopy(2, d)));

  struct Case {
    const char* name;
    int copy1;
    int copy2;
    bool reads;
  };
  const Case cases[] = {
      {"copy 2 destroyed", word, word ^ 0x2AAA, true},
      {"copy 1 destroyed", word ^ 0x5555, word, true},
      {"three bits off in both", word ^ 0x0111, word ^ 0x4402, true},
      {"four bits off in both", word ^ 0x000F, word ^ 0x000F, false},
      {"stored without the mask", word ^ 0x5412, word ^ 0x5412, true},
  };
  for (const auto& c : cases) {
    BitMatrix damaged = grid;
    writeWord(damaged, formatCopy(1, d), c.copy1);
    writeWord(damaged, formatCopy(2, d), c.copy2);
    const auto got = decodeGrid(damaged);
    if (c.reads)
      EXPECT_EQ(got, text) << c.name;
    else
      EXPECT_NE(got, text) << c.name;  // four errors may land within three of another word
  }
}

TEST(DecoderTest, VersionInformationIsReadFromVersionSevenOn) {
  const std::string text = "version seven";
  BitMatrix grid = peerGrid(QrPeer::Qrencode, 7, 'L', text);
  ASSERT_EQ(grid.Height(), 45);
  EXPECT_EQ(decodeGrid(grid), text);
  // Wreck the top-right version block: the bottom-left one still serves.
  for (int j = 0; j < 6; ++j)
    for (int i = 45 - 11; i < 45 - 8; ++i) grid.flip(i, j);
  EXPECT_EQ(decodeGrid(grid), text);
  // Both blocks wrecked: no version, no result.
  for (int i = 0; i < 6; ++i)
    for (int j = 45 - 11; j < 45 - 8; ++j) grid.flip(i, j);
  EXPECT_EQ(decodeGrid(grid), std::nullopt);
}

TEST(DecoderTest, MirroredSymbolDecodesOnTheSecondAttemptAndSaysSo) {
  const std::string text = "mirror mirror";
  for (int version : {1, 8}) {
    const BitMatrix grid = peerGrid(QrPeer::Zint, version, 'M', text);
    const int d = grid.Height();
    BitMatrix transposed(d);
    for (int y = 0; y < d; ++y)
      for (int x = 0; x < d; ++x)
        if (grid.get(x, y)) transposed.set(y, x);
    Decoder decoder;
    auto straight = decoder.decode(*std::make_unique<BitMatrix>(grid));
    ASSERT_TRUE(straight);
    EXPECT_FALSE(straight->Other().has_value());
    auto mirrored = decoder.decode(transposed);
    ASSERT_TRUE(mirrored) << version;
    EXPECT_EQ(mirrored->Text(), text);
    const auto* meta = std::any_cast<QRCodeDecoderMetaData>(&mirrored->Other());
    ASSERT_NE(meta, nullptr);
    EXPECT_TRUE(meta->IsMirrored());
    std::vector<ResultPoint> points = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    meta->applyMirroredCorrection(points);
    EXPECT_EQ(points, (std::vector<ResultPoint>{{3, 3}, {2, 2}, {1, 1}, {4, 4}}));
  }
}

TEST(DecoderTest, GridsOfTheWrongSizeOrContentAreNoResult) {
  Decoder decoder;
  for (int dimension : {1, 17, 20, 22, 23, 24, 181}) {
    BitMatrix grid(dimension);
    EXPECT_EQ(decoder.decode(grid), nullptr) << dimension;
  }
  BitMatrix blank(21);
  EXPECT_EQ(decoder.decode(blank), nullptr);
  BitMatrix dark(25);
  dark.setRegion(0, 0, 25, 25);
  EXPECT_EQ(decoder.decode(dark), nullptr);
  // The boolean form copies the rows; an empty image is a misuse with the matrix's message.
  try {
    decoder.decode(std::vector<std::vector<bool>>{});
    FAIL();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Both dimensions must be greater than 0");
  }
  EXPECT_THROW(decoder.decode(std::vector<std::vector<bool>>(21, std::vector<bool>(20))),
               IndexOutOfRangeException);
  const BitMatrix grid = peerGrid(QrPeer::Segno, 1, 'L', "rows");
  std::vector<std::vector<bool>> rows(21, std::vector<bool>(21));
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = grid.get(x, y);
  auto r = decoder.decode(rows);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Text(), "rows");
}

TEST(DecoderTest, DataBlocksDeinterleaveShortAndLongBlocks) {
  // Version 5-Q: two blocks of 15 and two of 16 data codewords, 18 check codewords each.
  const Version& version = Version::getVersionForNumber(5);
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(version.TotalCodewords()));
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i);
  auto blocks = DataBlock::getDataBlocks(raw, version, *ErrorCorrectionLevel::Q);
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0].NumDataCodewords(), 15);
  EXPECT_EQ(blocks[3].NumDataCodewords(), 16);
  // Data round robin: block b gets b, b + 4, ...; the extra data codeword of the long blocks
  // comes after the 15 rounds (60, 61); check codewords then continue round robin from 62.
  EXPECT_EQ(blocks[1].Codewords()[1], 5);
  EXPECT_EQ(blocks[2].Codewords()[15], 60);
  EXPECT_EQ(blocks[3].Codewords()[15], 61);
  EXPECT_EQ(blocks[0].Codewords()[15], 62);
  EXPECT_EQ(blocks[2].Codewords()[16], 64);
  EXPECT_EQ(blocks[3].Codewords().back(), raw.back());
  EXPECT_THROW(DataBlock::getDataBlocks(std::vector<std::uint8_t>(10), version, *ErrorCorrectionLevel::Q),
               ArgumentException);
}

TEST(DecoderTest, DataMaskRemovalMatchesTheMaskConditions) {
  for (int reference = 0; reference < 8; ++reference) {
    BitMatrix bits(23, 23);  // wider than the square, so the extra column shows it is left alone
    DataMask::forReference(reference).unmaskBitMatrix(bits, 21);
    for (int i = 0; i < 23; ++i)
      for (int j = 0; j < 23; ++j) {
        const bool expected =
            i < 21 && j < 21 && DATA_MASKS[static_cast<std::size_t>(reference)].isMasked(i, j);
        ASSERT_EQ(bits.get(j, i), expected) << reference << " " << i << "," << j;
      }
  }
  EXPECT_TRUE(DATA_MASKS[4].isMasked(0, 0));
  EXPECT_FALSE(DATA_MASKS[4].isMasked(2, 0));
  EXPECT_TRUE(DATA_MASKS[4].isMasked(2, 3));
  EXPECT_THROW(DataMask::forReference(8), ArgumentException);
}

}  // namespace
}  // namespace Kodrin::QrCode::Internal
