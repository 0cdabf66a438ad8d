// Every writer at the edges of what it takes: first and last characters of its alphabet, the
// shortest and longest texts, the first character and length beyond them. Each text is either
// refused or written as a symbol that we and zbar read back as that text: a writer never reports
// success for a symbol no one can read.
#include <gtest/gtest.h>

#include <optional>

#include "kodrin/oned/OneDimensionalCodeWriter.h"
#include "kodrin/reader/BarcodeReader.h"
#include "kodrin/writer/MultiFormatWriter.h"
#include "support/PeerTools.h"
#include "support/ZbarRoundTrip.h"

using namespace Kodrin;
using namespace Kodrin::Testing;

namespace {

struct Edge {
  std::string text;
  std::optional<std::string> readBack;  // nullopt: the writer must refuse the text
};

struct WriterEdges {
  BarcodeFormat format;
  std::string zbarSymbology;  // empty: zbar does not read the format
  std::vector<Edge> edges;
};

std::string withCheck(const std::string& digits) {
  return OneD::OneDimensionalCodeWriter::CalculateChecksumDigitModulo10(digits);
}

std::string repeat(const std::string& unit, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; i++) s += unit;
  return s;
}

std::string printableAscii() {
  std::string s;
  for (char c = ' '; c <= '~'; c++) s += c;
  return s;
}

const std::vector<WriterEdges>& writerEdges() {
  static const std::vector<WriterEdges> table = {
      {BarcodeFormat::CODE_39,
       "code39",
       {{"0", "0"},
        {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"},
        {std::string(80, 'Z'), std::string(80, 'Z')},
        {std::string(81, 'Z'), std::nullopt},
        {"AB*CD", std::nullopt},  // '*' is the start/stop character
        {"*", std::nullopt},
        {"ab", std::nullopt},
        {"", std::nullopt}}},
      {BarcodeFormat::CODE_128,
       "code128",
       {{" ", " "},
        {"~", "~"},
        {printableAscii().substr(0, 80), printableAscii().substr(0, 80)},
        {printableAscii().substr(15), printableAscii().substr(15)},
        {"0", "0"},
        {std::string(80, '9'), std::string(80, '9')},  // all in digit pairs
        {std::string(81, 'x'), std::nullopt},
        {"a\tb", std::nullopt},
        {"\x7f", std::nullopt},
        {"\xC3\xA9", std::nullopt},  // é
        {"", std::nullopt}}},
      {BarcodeFormat::EAN_13,
       "ean13",
       {{"000000000000", withCheck("000000000000")},
        {"999999999999", withCheck("999999999999")},
        {"5901234123457", "5901234123457"},
        {"5901234123458", std::nullopt},  // wrong check digit
        {"59012341234", std::nullopt},
        {"59012341234a", std::nullopt},
        {"", std::nullopt}}},
      {BarcodeFormat::EAN_8,
       "ean8",
       {{"0000000", withCheck("0000000")},
        {"9999999", withCheck("9999999")},
        {"96385074", "96385074"},
        {"96385075", std::nullopt},
        {"963850", std::nullopt},
        {"963850a", std::nullopt}}},
      {BarcodeFormat::UPC_A,
       "ean13",
       {{"00000000000", withCheck("00000000000")},
        {"99999999999", withCheck("99999999999")},
        {"036000291452", "036000291452"},
        {"036000291453", std::nullopt},
        {"0360002914", std::nullopt},
        {"0360002914x", std::nullopt}}},
      // Six digits at least: the reader takes shorter ITF symbols only when told their lengths
      // (ALLOWED_LENGTHS), since they are easily misread out of a longer one.
      {BarcodeFormat::ITF,
       "i25",
       {{"000000", "000000"},
        {"999999", "999999"},
        {repeat("0123456789", 8), repeat("0123456789", 8)},
        {repeat("0123456789", 8) + "12", std::nullopt},
        {"123", std::nullopt},
        {"12a4", std::nullopt}}},
      {BarcodeFormat::CODABAR,
       "codabar",
       // Two data characters at least: the reader takes nothing shorter, as a guard against
       // reading noise between two letters as a symbol.
       {{"A00A", "A00A"},
        {"B-$:/.+D", "B-$:/.+D"},
        {"C0123456789D", "C0123456789D"},
        {"A1234", std::nullopt},
        {"E12B", std::nullopt},
        {"A12#B", std::nullopt}}},
      {BarcodeFormat::MSI,
       "",
       // Three digits at least: the reader's guard against reading noise as a short symbol.
       {{"000", "000"},
        {"999", "999"},
        {"0123456789", "0123456789"},
        {"12A", std::nullopt},
        {"", std::nullopt}}},
      {BarcodeFormat::PLESSEY, "", {{"G", std::nullopt}, {"12-3", std::nullopt}, {"", std::nullopt}}},
      {BarcodeFormat::QR_CODE,
       "qrcode",
       {{"a", "a"},
        {std::string(2953, 'a'), std::string(2953, 'a')},  // the most bytes version 40-L holds
        {std::string(2954, 'a'), std::nullopt},
        {std::string(7090, '7'), std::nullopt},  // one digit beyond the most version 40-L holds
        {"", std::nullopt}}},
      {BarcodeFormat::DATA_MATRIX,
       "",
       {{"a", "a"},
        {" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"},
        {std::string(2400, 'A'), std::nullopt},  // beyond the largest symbol
        {"", std::nullopt}}},
      {BarcodeFormat::PDF_417,
       "",
       {{"a", "a"},
        {" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"},
        {std::string(2400, 'A'), std::nullopt}}},  // more than 928 codewords
      {BarcodeFormat::AZTEC,
       "",
       {{"a", "a"},
        {" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"},
        {std::string(2400, 'A'), std::string(2400, 'A')},
        {"", std::nullopt}}},
  };
  return table;
}

}  // namespace

TEST(WriterAlphabetEdges, EveryTextIsRefusedOrReadBackByUsAndZbar) {
  // Every format the library writes has its row of edges.
  for (BarcodeFormat f : MultiFormatWriter::SupportedWriters()) {
    const auto& table = writerEdges();
    EXPECT_TRUE(std::any_of(table.begin(), table.end(), [f](const WriterEdges& w) { return w.format == f; }))
        << toString(f) << " has no row";
  }
  for (const WriterEdges& writer : writerEdges()) {
    SCOPED_TRACE(toString(writer.format));
    BarcodeReader reader;
    reader.setPossibleFormats(std::vector<BarcodeFormat>{writer.format});
    reader.Options()->setUseCode39ExtendedMode(false);  // "$/+%" stand for themselves
    reader.Options()->setReturnCodabarStartEnd(true);
    if (writer.format == BarcodeFormat::MSI) reader.setTryHarder(true);

    std::vector<GreyImage> images;
    std::vector<std::string> expected;
    for (const Edge& edge : writer.edges) {
      SCOPED_TRACE("'" + edge.text.substr(0, 40) + "' (" + std::to_string(edge.text.size()) + " characters)");
      std::optional<BitMatrix> matrix;
      std::string error;
      try {
        matrix = MultiFormatWriter().encode(edge.text, writer.format, 0, 0);
      } catch (const std::exception& e) {
        error = e.what();
      }
      if (!edge.readBack) {
        EXPECT_FALSE(matrix) << "accepted a text it cannot hold";
        continue;
      }
      ASSERT_TRUE(matrix) << "refused: " << error;
      const GreyImage image = renderMatrix(*matrix, 3, 10, 40);
      const auto result = reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8);
      ASSERT_TRUE(result) << "written, but we cannot read it";
      EXPECT_EQ(result->Text(), *edge.readBack);
      images.push_back(image);
      expected.push_back(*edge.readBack);
    }
    if (writer.zbarSymbology.empty()) continue;
    // zbar's QR Code decoder has no length setting.
    const auto theirs = zbarReadAll(images, writer.format == BarcodeFormat::QR_CODE
                                                ? std::vector<std::string>{"-Sdisable", "-Sqrcode.enable"}
                                                : zbarOnly(writer.zbarSymbology));
    for (std::size_t i = 0; i < images.size(); i++) {
      SCOPED_TRACE("zbar: '" + expected[i].substr(0, 40) + "'");
      // zbar reports UPC-A as the EAN-13 it is part of: with a leading 0.
      const std::string prefix = writer.format == BarcodeFormat::UPC_A ? "0" : "";
      EXPECT_EQ(theirs[i], std::vector<std::string>{prefix + expected[i]});
    }
  }
}
