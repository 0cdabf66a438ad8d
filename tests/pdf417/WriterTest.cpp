// The PDF417 writer: every compaction, level, size limit and compact form read back by our
// reader with the exact text; the dimension choice beside zint's for the same forced columns;
// the high-level encoder's mode choices; the exact error messages; and `kodrin write -f PDF_417`.
#include <gtest/gtest.h>

#include <cstdio>

#include "kodrin/core/Errors.h"
#include "kodrin/pdf417/PDF417Writer.h"
#include "kodrin/pdf417/encoder/PDF417.h"
#include "kodrin/pdf417/encoder/PDF417HighLevelEncoder.h"
#include "kodrin/writer/MultiFormatWriter.h"
#include "pdf417/Pdf417TestSupport.h"
#include "support/ExpectError.h"
#include "support/ImageOps.h"

namespace Kodrin::Testing {
namespace {

using PDF417::Internal::PDF417HighLevelEncoder;

struct WriteRequest {
  WriteRequest(std::string text_, Compaction compaction_ = Compaction::AUTO, int level_ = 2,
               bool compact_ = false, std::optional<Dimensions> dimensions_ = std::nullopt,
               std::string charset_ = "")
      : text(std::move(text_)),
        compaction(compaction_),
        level(level_),
        compact(compact_),
        dimensions(dimensions_),
        charset(std::move(charset_)) {}
  std::string text;
  Compaction compaction;
  int level;
  bool compact;
  std::optional<Dimensions> dimensions;
  std::string charset;
};

BitMatrix write(const WriteRequest& r, int width = 0, int height = 0,
                std::optional<int> margin = std::nullopt) {
  EncodeHints hints;
  hints.set(EncodeHintType::PDF417_COMPACTION, r.compaction);
  hints.set(EncodeHintType::ERROR_CORRECTION, r.level);
  hints.set(EncodeHintType::PDF417_COMPACT, r.compact);
  if (r.dimensions)
    hints.set(EncodeHintType::PDF417_DIMENSIONS, std::make_shared<const Dimensions>(*r.dimensions));
  if (!r.charset.empty()) hints.set(EncodeHintType::CHARACTER_SET, r.charset);
  if (margin) hints.set(EncodeHintType::MARGIN, *margin);
  return MultiFormatWriter().encode(r.text, BarcodeFormat::PDF_417, width, height, &hints);
}

// Symbol rows and data columns of a request, as the encoder lays it out.
std::pair<int, int> rowsAndColumns(const WriteRequest& r) {
  PDF417::Internal::PDF417 encoder(r.compact);
  encoder.setCompaction(r.compaction);
  if (r.dimensions)
    encoder.setDimensions(r.dimensions->MaxCols(), r.dimensions->MinCols(), r.dimensions->MaxRows(),
                          r.dimensions->MinRows());
  encoder.generateBarcodeLogic(r.text, r.level);
  return {encoder.BarcodeMatrix()->Height(), encoder.BarcodeMatrix()->Width() / 17};
}

// Rows and data columns of a zint symbol (one matrix row per symbol row).
std::pair<int, int> rowsAndColumns(const BitMatrix& modules) {
  return {modules.Height(), (modules.Width() - 17 * 3 - 18) / 17};
}

// The writer's output as an image: modules of 2 x 8 pixels, possibly turned (the writer turns a
// symbol taller than wide when the requested size is not), which our reader reads either way.
std::optional<std::string> readWritten(const BitMatrix& written) {
  return readPdf417(renderMatrix(written, 1, 0));
}

TEST(PDF417Writer, RoundTripsThroughOurReader) {
  const std::string digits = "0123456789012345678901234567890123456789012345678901234567890123456789";
  const std::vector<std::pair<std::string, std::vector<Compaction>>> texts = {
      {"A", {Compaction::AUTO, Compaction::TEXT, Compaction::BYTE}},
      {"Hello, World! mixed CASE 12345 ;<>@[]", {Compaction::AUTO, Compaction::TEXT, Compaction::BYTE}},
      {digits, {Compaction::AUTO, Compaction::NUMERIC, Compaction::TEXT, Compaction::BYTE}},
      {"12 digits 123456789012 then 13 1234567890123 and text", {Compaction::AUTO, Compaction::BYTE}},
      {"Latin-1: Grüße, Ærø, ¿Qué? ×÷", {Compaction::AUTO, Compaction::BYTE}},
      {"one byte é inside text, then punctuation ;; and lower", {Compaction::AUTO}},
      {"abc;,:xyz!!ABC", {Compaction::AUTO, Compaction::TEXT}},
      {"\t\r\n tabs and lines", {Compaction::AUTO, Compaction::TEXT}},
      {"sixbyt\xc3\xa9", {Compaction::BYTE}},
  };
  int n = 0;
  for (const auto& [text, compactions] : texts) {
    for (Compaction compaction : compactions) {
      for (int level = 0; level <= 8; level += (text.size() > 40 ? 4 : 1)) {
        WriteRequest r{text, compaction, level, n % 3 == 2};
        if (n % 4 == 1) r.dimensions = Dimensions(1 + n % 30, 30, 3, 90);
        n++;
        const auto results = readPdf417All(renderMatrix(write(r), 1, 0));
        ASSERT_EQ(results.size(), 1u) << text << " compaction " << static_cast<int>(compaction) << " level "
                                      << level << (r.compact ? " compact" : "");
        EXPECT_EQ(results[0]->Text(), text);
        const auto& md = *results[0]->ResultMetadata();
        EXPECT_EQ(std::get<std::string>(md.at(ResultMetadataType::ERROR_CORRECTION_LEVEL)),
                  std::to_string(level));
      }
    }
  }
  // Text beyond ISO-8859-1 goes out in UTF-8 announced by ECI 26.
  // Other character sets too, announced by their ECI value under any of their names.
  for (const auto& [text, charset] :
       std::vector<std::pair<std::string, std::string>>{{"т и ж", "Shift_JIS"},
                                                        {"\u00e9t\u00e9", "windows-1252"},
                                                        {"Привет", "ISO-8859-5"},
                                                        {"中文", "GB18030"}}) {
    EXPECT_EQ(readWritten(write({text, Compaction::AUTO, 3, false, std::nullopt, charset})), text) << charset;
  }
  for (const std::string text : {"Привет, мир", "你好 PDF417", "emoji 😀 too"}) {
    EXPECT_EQ(readWritten(write({text, Compaction::AUTO, 3, false, std::nullopt, "UTF-8"})), text);
  }
}

TEST(PDF417Writer, EveryColumnCountAndRowLimit) {
  const std::string text = "Columns and rows: every width from 1 to 30 columns, 0123456789012345.";
  for (int cols = 1; cols <= 30; cols++) {
    const WriteRequest r{text, Compaction::AUTO, 2, false, Dimensions(cols, cols, 3, 90)};
    EXPECT_EQ(rowsAndColumns(r).second, cols);
    EXPECT_EQ(readWritten(write(r)), text) << cols << " columns";
  }
  for (int rows : {3, 4, 10, 33, 60, 90}) {
    const WriteRequest r{"rows " + std::to_string(rows), Compaction::AUTO, 0, false,
                         Dimensions(1, 30, rows, rows)};
    EXPECT_EQ(rowsAndColumns(r).first, rows);
    EXPECT_EQ(readWritten(write(r)), r.text);
  }
}

// For the same data, level and forced column count, our rows against zint's. Both write upper-case
// text and long digit runs in the fewest codewords the modes allow, so the symbols must agree;
// for other texts the encoders may pick other modes, which the printout shows.
TEST(PDF417Writer, DimensionsBesideZint) {
  struct Case {
    std::string text;
    bool mustAgree;
  };
  const std::vector<Case> cases = {
      {"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG", true},
      {std::string(200, '7'), true},
      {"Mixed text, with 123 digits and Punctuation!", false},
      {"lower case words only here", false},
  };
  for (const auto& c : cases) {
    for (int level : {0, 2, 5}) {
      for (int cols : {1, 4, 9, 17, 30}) {
        std::pair<int, int> ours;
        try {
          ours = rowsAndColumns({c.text, Compaction::AUTO, level, false, Dimensions(cols, cols, 3, 90)});
        } catch (const WriterException&) {
          continue;  // more than 90 rows: zint then widens the symbol, we refuse the forced width
        }
        const auto [ourRows, ourCols] = ours;
        const auto theirs =
            zintPdf417(c.text, {"--secure=" + std::to_string(level), "--cols=" + std::to_string(cols)});
        const auto [zintRows, zintCols] = rowsAndColumns(theirs);
        EXPECT_EQ(ourCols, zintCols);
        if (c.mustAgree) {
          EXPECT_EQ(ourRows, zintRows) << c.text << " level " << level << " cols " << cols;
        } else if (ourRows != zintRows) {
          std::printf("rows differ (mode choice) for \"%s\" level %d cols %d: ours %d, zint %d\n",
                      c.text.c_str(), level, cols, ourRows, zintRows);
        }
      }
    }
  }
}

TEST(PDF417Writer, LayoutSizeAndOrientation) {
  // The minimum is 3 rows: a one-letter message at level 0 still gets them.
  EXPECT_EQ(rowsAndColumns({"A", Compaction::AUTO, 0}).first, 3);
  EXPECT_EQ(readWritten(write({"A", Compaction::AUTO, 0})), "A");

  // Default quiet zone: 30 modules of width 2 pixels, rows 8 pixels high.
  const auto plain = write({"Quiet zone"});
  const auto box = plain.getEnclosingRectangle();
  ASSERT_TRUE(box);
  EXPECT_EQ((*box)[0], 30);
  EXPECT_EQ((*box)[1], 30);
  EXPECT_EQ(plain.Width() - (*box)[0] - ((*box)[2] + 1), 30);
  EXPECT_EQ(((*box)[3] + 1) % 8, 0);

  // A compact symbol: start pattern, left indicator, data and a single stop bar per row.
  const auto compact = modulesOfWriterMatrix(
      write({"Compact symbol", Compaction::AUTO, 2, true, Dimensions(3, 3, 3, 90)}), 2, 8);
  EXPECT_EQ(compact.Width(), (3 + 2) * 17 + 1);
  EXPECT_EQ(readPdf417(drawModules(compact, 2, 6, 20)), "Compact symbol");

  // A taller than wide request turns the (wide) symbol by a quarter; our reader still reads it.
  const auto tall = write({"Turned on its side"}, 100, 800, 10);
  EXPECT_GT(tall.Height(), tall.Width());
  EXPECT_EQ(readPdf417(renderMatrix(tall, 1, 0)), "Turned on its side");

  // A requested size scales the modules by whole multiples.
  const auto big = write({"Scaled"}, 2000, 800, 0);
  const auto small = write({"Scaled"}, 0, 0, 0);
  EXPECT_EQ(big.Width() % small.Width(), 0);
  EXPECT_GT(big.Width(), small.Width());
}

TEST(PDF417HighLevelEncoder, ModeChoices) {
  auto encode = [](const std::string& text) {
    return PDF417HighLevelEncoder::encodeHighLevel(text, Compaction::AUTO, "ISO-8859-1", false);
  };
  // 13 digits switch to numeric compaction; 12 stay in text.
  EXPECT_EQ(encode("ABCDE1234567890123")[3], 902);
  const auto twelve = encode("ABCDE123456789012");
  EXPECT_EQ(std::count(twelve.begin(), twelve.end(), 902), 0);
  // One byte inside text is shifted in (913), not latched.
  const auto shifted = encode(
      "ABCDE\xc3\xa9"
      "FGHIJ");
  EXPECT_EQ(std::count(shifted.begin(), shifted.end(), 913), 1);
  EXPECT_EQ(std::count(shifted.begin(), shifted.end(), 901), 0);
  // Byte runs: 924 for a multiple of 6 bytes, 901 otherwise.
  EXPECT_EQ(encode("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9")[0], 924);
  EXPECT_EQ(encode("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9")[0], 901);
  // A character set other than the default is announced with ECI.
  const auto utf8 = PDF417HighLevelEncoder::encodeHighLevel("\xc3\xa9", Compaction::AUTO, "UTF-8", false);
  EXPECT_EQ(utf8[0], 927);
  EXPECT_EQ(utf8[1], 26);
  EXPECT_NE(PDF417HighLevelEncoder::encodeHighLevel("\xc3\xa9", Compaction::AUTO, "UTF-8", true)[0], 927);
  std::vector<int> eci;
  PDF417HighLevelEncoder::encodingECI(811799, eci);
  EXPECT_EQ(eci, (std::vector<int>{925, 899}));
  eci.clear();
  PDF417HighLevelEncoder::encodingECI(900, eci);
  EXPECT_EQ(eci, (std::vector<int>{926, 0, 0}));
}

TEST(PDF417Writer, ErrorsWithTheirMessages) {
  PDF417::PDF417Writer writer;
  expectArgumentError([&] { writer.encode("x", BarcodeFormat::QR_CODE, 0, 0); },
                      "Can only encode PDF_417, but got QR_CODE");
  for (int level : {-1, 9}) {
    expectArgumentError(
        [&] {
          write({"x", Compaction::AUTO, level});
        },
        "Error correction level must be between 0 and 8!");
  }
  expectArgumentError([&] { write({"x"}, 0, 0, -1); }, "Negative margin is not allowed. Input: -1", "MARGIN");
  for (const Dimensions& bad :
       {Dimensions(0, 5, 3, 30), Dimensions(5, 4, 3, 30), Dimensions(1, 31, 3, 30), Dimensions(1, 30, 2, 30),
        Dimensions(1, 30, 10, 9), Dimensions(1, 30, 3, 91)}) {
    EXPECT_THROW(write({"x", Compaction::AUTO, 2, false, bad}), ArgumentException);
  }
  expectError<WriterException>(
      [] {
        write({std::string(200, 'A'), Compaction::AUTO, 2, false, Dimensions(1, 1, 3, 3)});
      },
      "Unable to fit message in columns");
  // Minimum limits that alone exceed the 928 codewords of a symbol (26 x 90), even for "A".
  expectError<WriterException>(
      [] {
        write({"A", Compaction::BYTE, 2, false, Dimensions(26, 26, 90, 90)});
      },
      "Unable to fit message in columns");
  expectError<WriterException>(
      [] {
        write({std::string(2000, 'a'), Compaction::BYTE, 2});
      },
      "Encoded message contains to many code words, message to big (2000 bytes)");
  expectError<WriterException>(
      [] {
        write({"caf\xc3\xa9", Compaction::TEXT});
      },
      "Non-encodable character detected: \xc3\xa9 (Unicode: 233)");
  expectError<WriterException>(
      [] {
        write({"12x4", Compaction::NUMERIC});
      },
      "Non-encodable character detected: x (Unicode: 120)");
  expectError<WriterException>([] { write({"\xe2\x82\xac"}); },
                               "Non-encodable character detected: \xe2\x82\xac (Unicode: 8364)");
  // The largest message that fits one symbol at level 0 (2710 digits: the latch and 924 numeric
  // codewords, with the length descriptor and 2 error-correction codewords 927 of the 928), and
  // one digit more.
  const std::string fits(2710, '9');
  const auto symbol = write({fits, Compaction::AUTO, 0, false, Dimensions(1, 30, 3, 90)});
  EXPECT_EQ(readWritten(symbol), fits);
  expectError<WriterException>(
      [&] {
        write({fits + "9", Compaction::AUTO, 0, false, Dimensions(1, 30, 3, 90)});
      },
      "Encoded message contains to many code words, message to big (2711 bytes)");
}

TEST(PDF417Writer, CommandLine) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{}, "Hello from the tool"},
      {{"--level", "5", "--columns", "4", "--rows", "3-90"}, "Level five, four columns"},
      {{"--compact", "--compaction", "byte"}, "compact bytes"},
      {{"--compaction", "numeric"}, "12345678901234567890"},
      {{}, "Ünïcödé → UTF-8 with ECI"},
  };
  int i = 0;
  for (const auto& c : cases) {
    const auto path = dir.file("p" + std::to_string(i++) + ".png");
    std::vector<std::string> argv = {KODRIN_CLI_PATH, "write", "-f", "PDF_417", "-o", path.string()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(c.text);
    const auto r = runCommand(argv);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readPdf417(loadGrey(path.string())), c.text);
  }
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--level", "9"},
                                              {"--columns", "0"},
                                              {"--rows", "2"},
                                              {"--compaction", "kanji"}}) {
    std::vector<std::string> argv = {KODRIN_CLI_PATH, "write", "-f",
                                     "PDF_417",       "-o",    dir.file("bad.png").string()};
    argv.insert(argv.end(), bad.begin(), bad.end());
    argv.push_back("x");
    EXPECT_EQ(runCommand(argv).exitCode, 2) << bad[0];
  }
}

}  // namespace
}  // namespace Kodrin::Testing
