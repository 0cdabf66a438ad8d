// The frame the linear writers share (sizes, centring, margins, limits) and every message of the
// linear writers, verbatim.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/CodaBarWriter.h"
#include "kodrin/oned/Code128Writer.h"
#include "kodrin/oned/Code39Writer.h"
#include "kodrin/oned/EAN13Writer.h"
#include "kodrin/oned/EAN8Writer.h"
#include "kodrin/oned/ITFWriter.h"
#include "kodrin/oned/MSIWriter.h"
#include "kodrin/oned/PlesseyWriter.h"
#include "kodrin/oned/UPCAWriter.h"
#include "kodrin/writer/MultiFormatWriter.h"

using namespace Kodrin;
using namespace Kodrin::OneD;

namespace {

// Returns a new writer for each of the nine linear formats and nullptr for any other format.
// errorOf calls through the result without checking it, so every Writes must name one of these
// nine as its writer.
std::unique_ptr<Writer> writerFor(BarcodeFormat format) {
  switch (format) {
    case BarcodeFormat::CODE_128:
      return std::make_unique<Code128Writer>();
    case BarcodeFormat::CODE_39:
      return std::make_unique<Code39Writer>();
    case BarcodeFormat::ITF:
      return std::make_unique<ITFWriter>();
    case BarcodeFormat::CODABAR:
      return std::make_unique<CodaBarWriter>();
    case BarcodeFormat::MSI:
      return std::make_unique<MSIWriter>();
    case BarcodeFormat::PLESSEY:
      return std::make_unique<PlesseyWriter>();
    case BarcodeFormat::EAN_8:
      return std::make_unique<EAN8Writer>();
    case BarcodeFormat::EAN_13:
      return std::make_unique<EAN13Writer>();
    case BarcodeFormat::UPC_A:
      return std::make_unique<UPCAWriter>();
    default:
      return nullptr;
  }
}

// The message of the ArgumentException the call raises, or "" when it raises none.
std::string argumentError(const std::function<void()>& call) {
  // Only ArgumentException is caught. Any other exception, such as IndexOutOfRangeException or
  // InvalidCastException, leaves the lambda and fails the test. A check that raises the wrong type
  // therefore cannot pass as an empty message.
  try {
    call();
  } catch (const ArgumentException& e) {
    return e.what();
  }
  return "";
}

// Describes one encode call. The writer and the format handed to it are kept apart so a writer can
// be given a format it refuses. Width and height default to 0, which asks for the smallest matrix.
struct Writes {
  Writes(BarcodeFormat writer, BarcodeFormat format, std::string contents, int width = 0, int height = 0,
         std::optional<int> margin = std::nullopt)
      : writer(writer),
        format(format),
        contents(std::move(contents)),
        width(width),
        height(height),
        margin(margin) {}
  BarcodeFormat writer;  // whose writer
  BarcodeFormat format;  // the format passed to it
  std::string contents;
  int width;
  int height;
  // An empty margin means no MARGIN hint is set, so the writer falls back to its own default
  // margin.
  std::optional<int> margin;
};

std::string errorOf(const Writes& w) {
  return argumentError([&] {
    // The hints are built inside the lambda, so anything raised while setting them also reaches
    // argumentError's catch.
    EncodeHints hints;
    if (w.margin) hints.set(EncodeHintType::MARGIN, *w.margin);
    // Each call gets a fresh writer, so no state carries over from one case to the next.
    writerFor(w.writer)->encode(w.contents, w.format, w.width, w.height, &hints);
  });
}

// Copies row y across the full matrix width, so a matrix row can be compared with the module
// sequence that encode(contents) returns.
std::vector<bool> rowOf(const BitMatrix& m, int y = 0) {
  std::vector<bool> row;
  for (int x = 0; x < m.Width(); x++) row.push_back(m.get(x, y));
  return row;
}

}  // namespace

// Compares each message with the expected text character for character, so any change to a
// message's wording fails here.
TEST(OneDimensionalCodeWriter, EveryMessageVerbatim) {
  using F = BarcodeFormat;
  struct Case {
    Writes call;
    const char* message;
  };
  // The format-check rows give a writer someone else's format. A format value with no name,
  // BarcodeFormat(3), is printed as its number. The Codabar writer has no format check, so it has
  // no such row.
  const Case cases[] = {
      // the common frame
      {{F::CODE_128, F::CODE_128, ""}, "Found empty contents"},
      {{F::EAN_8, F::EAN_8, ""}, "Found empty contents"},
      {{F::CODABAR, F::CODABAR, ""}, "Found empty contents"},
      {{F::CODE_39, F::CODE_39, "A", -1, 0}, "Negative size is not allowed. Input: -1x0"},
      {{F::ITF, F::ITF, "12", 10, -5}, "Negative size is not allowed. Input: 10x-5"},
      {{F::MSI, F::MSI, "1", 0, 0, -1}, "Negative margin is not allowed. Input: -1"},
      // format checks (the Codabar writer has none)
      {{F::CODE_128, F::QR_CODE, "A"}, "Can only encode CODE_128, but got QR_CODE"},
      {{F::CODE_39, F::CODE_128, "A"}, "Can only encode CODE_39, but got CODE_128"},
      {{F::ITF, F::EAN_8, "12"}, "Can only encode ITF, but got EAN_8"},
      {{F::MSI, F::PLESSEY, "1"}, "Can only encode MSI, but got PLESSEY"},
      {{F::PLESSEY, F::MSI, "1"}, "Can only encode Plessey, but got MSI"},
      {{F::EAN_8, F::EAN_13, "1234567"}, "Can only encode EAN_8, but got EAN_13"},
      {{F::EAN_13, F::UPC_A, "123456789012"}, "Can only encode EAN_13, but got UPC_A"},
      {{F::UPC_A, F::EAN_13, "12345678901"}, "Can only encode UPC-A, but got EAN_13"},
      {{F::UPC_A, BarcodeFormat(3), "12345678901"}, "Can only encode UPC-A, but got 3"},
      // Code 128
      {{F::CODE_128, F::CODE_128, std::string(81, 'a')},
       "Contents length should be between 1 and 80 characters, but got 81"},
      {{F::CODE_128, F::CODE_128, "tab\there"}, "Bad character in input: \t"},
      {{F::CODE_128, F::CODE_128, "caf\u00e9"}, "Bad character in input: \u00e9"},
      // Code 39
      {{F::CODE_39, F::CODE_39, std::string(81, 'A')},
       "Requested contents should be less than 80 digits long, but got 81"},
      {{F::CODE_39, F::CODE_39, "ABc"}, "Requested contents contains a not encodable character: 'c'"},
      // ITF
      {{F::ITF, F::ITF, "123"}, "The lenght of the input should be even"},
      {{F::ITF, F::ITF, std::string(82, '1')},
       "Requested contents should be less than 80 digits long, but got 82"},
      {{F::ITF, F::ITF, "12A4"}, "Requested contents should only contain digits, but got 'A'"},
      // Codabar
      {{F::CODABAR, F::CODABAR, "A"}, "Codabar should start/end with start/stop symbols"},
      {{F::CODABAR, F::CODABAR, "A1N"},
       "Codabar should start/end with A, B, C, D, or start/end with T, N, *, E"},
      {{F::CODABAR, F::CODABAR, "123"},
       "Codabar should start/end with A, B, C, D, or start/end with T, N, *, E"},
      {{F::CODABAR, F::CODABAR, "A1X2B"}, "Cannot encode : 'X'"},
      {{F::CODABAR, F::CODABAR, "A1a2B"}, "Cannot encode : 'a'"},
      // MSI and Plessey
      {{F::MSI, F::MSI, "12A"}, "Requested contents contains a not encodable character: 'A'"},
      {{F::PLESSEY, F::PLESSEY, "12a"}, "Requested contents contains a not encodable character: 'a'"},
      // EAN-8
      {{F::EAN_8, F::EAN_8, "123456"},
       "Requested contents should be 7 (without checksum digit) or 8 digits long, but got 6"},
      {{F::EAN_8, F::EAN_8, "123456789"},
       "Requested contents should be 7 (without checksum digit) or 8 digits long, but got 9"},
      {{F::EAN_8, F::EAN_8, "12345x7"}, "Requested contents should only contain digits, but got 'x'"},
      // EAN-13
      {{F::EAN_13, F::EAN_13, "12345678901"},
       "Requested contents should be 12 (without checksum digit) or 13 digits long, but got 11"},
      {{F::EAN_13, F::EAN_13, "12345678901-"}, "Requested contents should only contain digits, but got '-'"},
      {{F::EAN_13, F::EAN_13, "5901234123458"}, "Contents do not pass checksum"},
      // UPC-A
      {{F::UPC_A, F::UPC_A, "1234567890"}, "Requested contents should be 11 or 12 digits long, but got 10"},
      {{F::UPC_A, F::UPC_A, ""}, "Requested contents should be 11 or 12 digits long, but got 0"},
      {{F::UPC_A, F::UPC_A, "12345 78901"}, "Requested contents should only contain digits, but got ' '"},
      {{F::UPC_A, F::UPC_A, "036000291453"}, "Contents do not pass checksum"},
  };
  for (const auto& c : cases) {
    // The expected message is used as the trace label, so a failing row shows which case it was.
    SCOPED_TRACE(c.message);
    EXPECT_EQ(errorOf(c.call), c.message);
  }
}

// Each call fixes only the fault the previous call reported and keeps the rest, so each message
// shows which check comes first. For example, "x" is not a valid EAN-8 text, yet the size and
// margin errors are reported before it.
TEST(OneDimensionalCodeWriter, ChecksComeInTheirOrder) {
  // Format before contents, contents before size, size before margin, then the symbology's checks.
  EXPECT_EQ(errorOf({BarcodeFormat::EAN_8, BarcodeFormat::QR_CODE, "", -1, -1, -1}),
            "Can only encode EAN_8, but got QR_CODE");
  EXPECT_EQ(errorOf({BarcodeFormat::EAN_8, BarcodeFormat::EAN_8, "", -1, -1, -1}), "Found empty contents");
  EXPECT_EQ(errorOf({BarcodeFormat::EAN_8, BarcodeFormat::EAN_8, "x", -1, -1, -1}),
            "Negative size is not allowed. Input: -1x-1");
  // A width and height of 0 pass the size check, so now the margin of -1 is the first fault found,
  // still ahead of EAN-8's own checks on "x".
  EXPECT_EQ(errorOf({BarcodeFormat::EAN_8, BarcodeFormat::EAN_8, "x", 0, 0, -1}),
            "Negative margin is not allowed. Input: -1");
  // Code 39 checks the length before the characters.
  EXPECT_EQ(errorOf({BarcodeFormat::CODE_39, BarcodeFormat::CODE_39, std::string(81, 'a')}),
            "Requested contents should be less than 80 digits long, but got 81");
}

// The exception must name the hint it came from. paramName() is expected to be "MARGIN", the
// hint's name, not a value.
TEST(OneDimensionalCodeWriter, NegativeMarginNamesTheHint) {
  EncodeHints hints;
  hints.set(EncodeHintType::MARGIN, -3);
  try {
    Code128Writer().encode("A", BarcodeFormat::CODE_128, 0, 0, &hints);
    FAIL() << "a negative margin was accepted";
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.paramName(), "MARGIN");
  }
}

TEST(OneDimensionalCodeWriter, SizesScaleAndCentreTheSymbol) {
  Code39Writer writer;
  const std::vector<bool> code = writer.encode("AB");
  const int n = static_cast<int>(code.size());
  // The width is the module count plus the default margin of 10, which DefaultMarginsAddedOnce
  // shows for the non-EAN writers.
  const int full = n + 10;

  // A width below the symbol gives exactly symbol + margin columns, one per module, half the
  // margin on the left.
  const BitMatrix small = writer.encode("AB", BarcodeFormat::CODE_39, full - 7, 0);
  EXPECT_EQ(small.Width(), full);
  EXPECT_EQ(small.Height(), 1);
  // Column 5 is where the symbol starts: half of the 10-column margin sits on the left.
  for (int i = 0; i < n; i++) EXPECT_EQ(small.get(5 + i, 0), code[static_cast<std::size_t>(i)]) << i;

  // Twice that width: modules of two columns, centred.
  const BitMatrix twice = writer.encode("AB", BarcodeFormat::CODE_39, 2 * full, 7);
  EXPECT_EQ(twice.Width(), 2 * full);
  EXPECT_EQ(twice.Height(), 7);
  for (int i = 0; i < n; i++)
    for (int y = 0; y < 7; y++) {
      EXPECT_EQ(twice.get(10 + 2 * i, y), code[static_cast<std::size_t>(i)]);
      EXPECT_EQ(twice.get(11 + 2 * i, y), code[static_cast<std::size_t>(i)]);
    }

  // A remainder that does not make another whole multiple is split around the symbol.
  const BitMatrix odd = writer.encode("AB", BarcodeFormat::CODE_39, 2 * full + 5, 1);
  EXPECT_EQ(odd.Width(), 2 * full + 5);
  // With integer division, 25/2 gives 12, so the odd column goes to the right-hand side.
  const int left = (2 * full + 5 - 2 * n) / 2;
  EXPECT_FALSE(odd.get(left - 1, 0));
  EXPECT_TRUE(odd.get(left, 0));  // every symbol starts with a bar
  EXPECT_TRUE(odd.get(left + 2 * n - 1, 0));
  EXPECT_FALSE(odd.get(left + 2 * n, 0));

  // MARGIN = 0 and width 0: exactly the module sequence.
  EncodeHints noMargin;
  // With no margin and width 0, the matrix is exactly n columns wide, one per module, so the row
  // equals the sequence.
  noMargin.set(EncodeHintType::MARGIN, 0);
  EXPECT_EQ(rowOf(writer.encode("AB", BarcodeFormat::CODE_39, 0, 0, &noMargin)), code);
}

TEST(OneDimensionalCodeWriter, DefaultMarginsAddedOnce) {
  // The margin counts once, not once per side: 10 for most, 3 for the EAN writers, and Plessey's
  // sequence carries its own white border on top.
  EXPECT_EQ(Code128Writer().encode("A", BarcodeFormat::CODE_128, 0, 0).Width(),
            static_cast<int>(Code128Writer().encode("A").size()) + 10);
  // EAN-8 has 67 modules and EAN-13 and UPC-A have 95. The default margin for these writers is 3,
  // not 10.
  EXPECT_EQ(EAN8Writer().encode("1234567", BarcodeFormat::EAN_8, 0, 0).Width(), 67 + 3);
  EXPECT_EQ(EAN13Writer().encode("123456789012", BarcodeFormat::EAN_13, 0, 0).Width(), 95 + 3);
  EXPECT_EQ(UPCAWriter().encode("12345678901", BarcodeFormat::UPC_A, 0, 0).Width(), 95 + 3);
  EncodeHints wide;
  // A MARGIN hint replaces the default rather than adding to it: 67 + 40, not 67 + 3 + 40.
  wide.set(EncodeHintType::MARGIN, 40);
  EXPECT_EQ(EAN8Writer().encode("1234567", BarcodeFormat::EAN_8, 0, 0, &wide).Width(), 67 + 40);
}

TEST(OneDimensionalCodeWriter, OutputAboveTheSizeCapIsRefused) {
  // A margin near INT_MAX must not wrap the width around; widths times heights above the cap are
  // refused before anything is allocated.
  EncodeHints hugeMargin;
  // A margin of INT_MAX would overflow the width sum. The call must still fail with the cap
  // message instead.
  hugeMargin.set(EncodeHintType::MARGIN, INT_MAX);
  EXPECT_EQ(argumentError([&] { Code128Writer().encode("A", BarcodeFormat::CODE_128, 0, 0, &hugeMargin); }),
            "Barcode size exceeds the supported maximum of 268435456 elements");
  // The product of INT_MAX and INT_MAX is far above the cap and is refused before any matrix is
  // allocated.
  EXPECT_EQ(argumentError([] { Code128Writer().encode("A", BarcodeFormat::CODE_128, INT_MAX, INT_MAX); }),
            "Barcode size exceeds the supported maximum of 268435456 elements");
  // 2^16 times 2^13 is 2^29, twice the cap of 2^28 = 268435456, so it is refused. The next line's
  // 2^16 times 2^12 is exactly 2^28 and is accepted, so the cap itself is allowed.
  EXPECT_EQ(argumentError([] { Code128Writer().encode("A", BarcodeFormat::CODE_128, 1 << 16, 1 << 13); }),
            "Barcode size exceeds the supported maximum of 268435456 elements");
  EXPECT_NO_THROW(Code128Writer().encode("A", BarcodeFormat::CODE_128, 1 << 16, 1 << 12));
  // A text whose module sequence alone passes the cap (Plessey: 100 modules per character).
  EXPECT_EQ(argumentError([] { PlesseyWriter().encode(std::string(2'700'000, '1')); }),
            "Barcode width exceeds the supported maximum of 268435456 elements");
}

// InvalidCastException is not an ArgumentException, so argumentError would let it escape. That is
// why EXPECT_THROW is used here instead.
TEST(OneDimensionalCodeWriter, MarginOfTheWrongTypeIsAnInvalidCast) {
  EncodeHints hints;
  hints.set(EncodeHintType::MARGIN, std::string("5"));
  EXPECT_THROW(Code128Writer().encode("A", BarcodeFormat::CODE_128, 0, 0, &hints), InvalidCastException);
}

// The runs are written from position 1 starting with true. The run of 2 sets positions 1 and 2 to
// true, and the run of 0 writes nothing but flips the colour. The run of 1 then sets position 3 to
// true, and the run of 3 sets positions 4 to 6 to false. The return value is 6, the sum of the
// runs.
TEST(OneDimensionalCodeWriter, AppendPatternFlipsColourOnEveryRun) {
  std::vector<bool> target(8, false);
  const int pattern[] = {2, 0, 1, 3};  // a zero run writes nothing but still flips the colour
  EXPECT_EQ(OneDimensionalCodeWriter::appendPattern(target, 1, pattern, true), 6);
  EXPECT_EQ(target, (std::vector<bool>{false, true, true, true, false, false, false, false}));
  // A run of 9 from position 0 reaches past the 8-element target, so appendPattern throws instead
  // of growing it.
  const int tooLong[] = {9};
  EXPECT_THROW(OneDimensionalCodeWriter::appendPattern(target, 0, tooLong, true), IndexOutOfRangeException);
}

// For 9638507, the digits from the right (7,0,5,8,3,6,9) are weighted 3,1,3,1,3,1,3. The sum is
// 21+0+15+8+9+6+27 = 86, so the check digit is 4. A sum of 0 gives 0, not 10.
TEST(OneDimensionalCodeWriter, ChecksumDigitModulo10) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"9638507", "96385074"},  // weights 3 1 3 1 ... from the right
      {"590123412345", "5901234123457"}, {"0000000", "00000000"}, {"1", "17"}, {"12", "123"},
  };
  // The result is the whole input with the check digit appended, not the digit alone. For example,
  // "12" gives 2·3 + 1·1 = 7, so the output is "123".
  for (const auto& c : cases)
    EXPECT_EQ(OneDimensionalCodeWriter::CalculateChecksumDigitModulo10(c.in), c.out);
}

TEST(OneDimensionalCodeWriter, MultiFormatWriterCreatesEachLinearWriter) {
  const BarcodeFormat formats[] = {BarcodeFormat::EAN_8,   BarcodeFormat::EAN_13,   BarcodeFormat::UPC_A,
                                   BarcodeFormat::CODE_39, BarcodeFormat::CODE_128, BarcodeFormat::ITF,
                                   BarcodeFormat::CODABAR, BarcodeFormat::MSI,      BarcodeFormat::PLESSEY};
  // Every text here is valid for its format, so both encode paths produce a matrix instead of
  // throwing.
  const std::map<BarcodeFormat, std::string> contents = {
      {BarcodeFormat::EAN_8, "1234567"},     {BarcodeFormat::EAN_13, "123456789012"},
      {BarcodeFormat::UPC_A, "12345678901"}, {BarcodeFormat::CODE_39, "ABC"},
      {BarcodeFormat::CODE_128, "abc"},      {BarcodeFormat::ITF, "1234"},
      {BarcodeFormat::CODABAR, "A123B"},     {BarcodeFormat::MSI, "123"},
      {BarcodeFormat::PLESSEY, "12AB"}};
  for (BarcodeFormat f : formats) {
    SCOPED_TRACE(toString(f));
    const std::string& text = contents.at(f);
    // Comparing whole matrices at width and height 0 means MultiFormatWriter must pick the same
    // writer, use the same default margin, and produce the same module sequence.
    EXPECT_EQ(MultiFormatWriter().encode(text, f, 0, 0), writerFor(f)->encode(text, f, 0, 0));
  }
}
