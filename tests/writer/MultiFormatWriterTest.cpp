// The format table: its order, the formats that never get a writer, and the missing-encoder text.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "kodrin/writer/MultiFormatWriter.h"

using namespace Kodrin;

namespace {

// Every format with a writer, in table order.
const std::vector<BarcodeFormat> kTableOrder = {
    BarcodeFormat::EAN_8,   BarcodeFormat::EAN_13,   BarcodeFormat::UPC_A,   BarcodeFormat::QR_CODE,
    BarcodeFormat::CODE_39, BarcodeFormat::CODE_128, BarcodeFormat::ITF,     BarcodeFormat::PDF_417,
    BarcodeFormat::CODABAR, BarcodeFormat::MSI,      BarcodeFormat::PLESSEY, BarcodeFormat::DATA_MATRIX,
    BarcodeFormat::AZTEC};

// Returns the message of the ArgumentException thrown when encoding "123456" at size 0x0, or an
// empty string if encode returns normally; any other exception type escapes and fails the test.
std::string encodeError(BarcodeFormat format) {
  try {
    MultiFormatWriter().encode("123456", format, 0, 0);
  } catch (const ArgumentException& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(MultiFormatWriter, SupportedWritersFollowTheTableOrder) {
  const auto& supported = MultiFormatWriter::SupportedWriters();
  // The writers land one symbology at a time; whatever is there keeps the table's order.
  auto it = kTableOrder.begin();
  for (BarcodeFormat f : supported) {
    // The search resumes just past the previous match, which makes the check order-sensitive. For
    // example, if QR_CODE (index 3) came first, the next search starts at index 4, so a later
    // EAN_13 (index 1) would not be found.
    it = std::find(it, kTableOrder.end(), f);
    ASSERT_NE(it, kTableOrder.end()) << toString(f) << " is out of order or has no place in the table";
    ++it;
  }
  // Exact equality is demanded only once every table format has a writer; until then the list need
  // only be an ordered subsequence of the table.
  if (supported.size() == kTableOrder.size()) {
    EXPECT_EQ(supported, kTableOrder);
  }
}

TEST(MultiFormatWriter, EachSupportedFormatCreatesAFreshWriter) {
  for (BarcodeFormat f : MultiFormatWriter::SupportedWriters()) {
    SCOPED_TRACE(toString(f));
    auto a = MultiFormatWriter::createWriter(f);
    auto b = MultiFormatWriter::createWriter(f);
    ASSERT_NE(a, nullptr);
    // Both writers are alive at once, so different addresses show that each call builds a new
    // writer rather than returning a shared one.
    EXPECT_NE(a.get(), b.get());
  }
}

TEST(MultiFormatWriter, FormatsWithoutWriterNameTheFormat) {
  struct Case {
    BarcodeFormat format;
    const char* message;
  };
  // Values cast from the integers 0 and 3 expect the message to show the number, while named
  // formats expect their name.
  const Case cases[] = {
      {BarcodeFormat(0), "No encoder available for format 0"},
      {BarcodeFormat::CODE_93, "No encoder available for format CODE_93"},
      {BarcodeFormat::UPC_E, "No encoder available for format UPC_E"},
      {BarcodeFormat::MAXICODE, "No encoder available for format MAXICODE"},
      {BarcodeFormat::RSS_14, "No encoder available for format RSS_14"},
      {BarcodeFormat::RSS_EXPANDED, "No encoder available for format RSS_EXPANDED"},
      {BarcodeFormat::UPC_EAN_EXTENSION, "No encoder available for format UPC_EAN_EXTENSION"},
      {BarcodeFormat(3), "No encoder available for format 3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeError(c.format), c.message);
    EXPECT_EQ(MultiFormatWriter::createWriter(c.format), nullptr);
  }
  // Table formats that have no writer yet must fail with the same message built from toString; the
  // loop checks nothing once all writers exist.
  for (BarcodeFormat f : kTableOrder) {
    bool supported = std::ranges::count(MultiFormatWriter::SupportedWriters(), f) != 0;
    if (!supported) {
      EXPECT_EQ(encodeError(f), "No encoder available for format " + toString(f));
    }
  }
}
