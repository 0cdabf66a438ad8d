// Multi-format dispatch: which readers the hints select, when the list is kept, and
// move-to-front. The two-dimensional readers join these lists as their symbologies arrive; the
// rules tested here hold whatever the list holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GlobalHistogramBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/oned/MultiFormatOneDReader.h"
#include "kodrin/qrcode/QRCodeReader.h"
#include "kodrin/reader/MultiFormatReader.h"

using namespace Kodrin;

namespace {

// Matches the single reader that groups every linear format, found by its dynamic type.
bool isLinearGroup(const std::shared_ptr<Reader>& r) {
  return dynamic_cast<OneD::MultiFormatOneDReader*>(r.get()) != nullptr;
}

// Builds a new map that gets POSSIBLE_FORMATS only when a list is given and TRY_HARDER only when
// true, so nullopt and false leave those keys out entirely.
DecodeHintsPtr hints(std::optional<std::vector<BarcodeFormat>> formats, bool tryHarder) {
  auto h = std::make_shared<DecodeHints>();
  if (formats) h->set(DecodeHintType::POSSIBLE_FORMATS, *formats);
  if (tryHarder) h->set(DecodeHintType::TRY_HARDER, true);
  return h;
}

// A reader that counts its calls and finds a fixed result, nothing, or raises a format error.
class FakeReader : public Reader {
 public:
  // FINDS returns a QR_CODE result with text "found", FINDS_NOTHING returns null, and THROWS
  // raises FormatException.
  enum Mode { FINDS, FINDS_NOTHING, THROWS };
  explicit FakeReader(Mode mode) : mode_(mode) {}
  using Reader::decode;
  // Counts each call and records the hint map it was given. Tests use this to check which readers
  // were asked, in what order, and with which map.
  std::shared_ptr<Result> decode(BinaryBitmap&, const DecodeHintsPtr& hints) override {
    ++decodes;
    seenHints = hints;
    if (mode_ == THROWS) throw FormatException();
    if (mode_ == FINDS_NOTHING) return nullptr;
    return std::make_shared<Result>("found", std::nullopt, std::nullopt, BarcodeFormat::QR_CODE);
  }
  void reset() override { ++resets; }
  int decodes = 0;
  int resets = 0;
  DecodeHintsPtr seenHints;

 private:
  Mode mode_;
};

// Exposes the protected reader list so a test can install fake readers in a chosen order.
class ScriptedReader : public MultiFormatReader {
 public:
  using MultiFormatReader::mutableReaders;
};

// A 64 by 64 all-white grey image, holding nothing to find, wrapped as a binary bitmap.
std::shared_ptr<BinaryBitmap> blankImage() {
  std::vector<std::uint8_t> grey(64 * 64, 255);
  auto source = std::make_shared<RGBLuminanceSource>(grey, 64, 64, BitmapFormat::Gray8);
  return std::make_shared<BinaryBitmap>(std::make_shared<GlobalHistogramBinarizer>(source));
}

}  // namespace

TEST(MultiFormatReaderTest, LinearGroupRunsFirstNormallyAndLastWithTryHarder) {
  MultiFormatReader normal;
  normal.setHints(nullptr);
  ASSERT_TRUE(normal.Readers());
  ASSERT_FALSE(normal.Readers()->empty());
  EXPECT_TRUE(isLinearGroup(normal.Readers()->front()));
  // Exactly one linear group sits in the default list, first without TRY_HARDER and, as below,
  // last with it.
  EXPECT_EQ(std::count_if(normal.Readers()->begin(), normal.Readers()->end(), isLinearGroup), 1);

  MultiFormatReader harder;
  harder.setHints(hints(std::nullopt, true));
  EXPECT_TRUE(isLinearGroup(harder.Readers()->back()));
  EXPECT_EQ(std::count_if(harder.Readers()->begin(), harder.Readers()->end(), isLinearGroup), 1);

  // Formats that call for the linear group only: just the group, in either mode.
  for (bool tryHarder : {false, true}) {
    MultiFormatReader only;
    // Formats that only the linear group reads give a one-entry list, whatever TRY_HARDER says.
    only.setHints(
        hints(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128, BarcodeFormat::EAN_13}, tryHarder));
    ASSERT_EQ(only.Readers()->size(), 1u);
    EXPECT_TRUE(isLinearGroup(only.Readers()->front()));
  }
}

TEST(MultiFormatReaderTest, NamedTwoDimensionalFormatsSelectOnlyTheirReaders) {
  for (bool tryHarder : {false, true}) {
    MultiFormatReader reader;
    reader.setHints(hints(std::vector<BarcodeFormat>{BarcodeFormat::QR_CODE}, tryHarder));
    ASSERT_EQ(reader.Readers()->size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<QrCode::QRCodeReader>(reader.Readers()->front()), nullptr);

    // Reconfigured without formats (or without hints) it keeps just that reader.
    reader.setHints(hints(std::nullopt, !tryHarder));
    ASSERT_EQ(reader.Readers()->size(), 1u);
    reader.setHints(nullptr);
    ASSERT_EQ(reader.Readers()->size(), 1u);
  }
  // QR Code and Code 128: the linear group before QR normally, after it with try-harder.
  MultiFormatReader both;
  both.setHints(hints(std::vector<BarcodeFormat>{BarcodeFormat::QR_CODE, BarcodeFormat::CODE_128}, false));
  ASSERT_EQ(both.Readers()->size(), 2u);
  EXPECT_TRUE(isLinearGroup(both.Readers()->front()));
  both.setHints(hints(std::vector<BarcodeFormat>{BarcodeFormat::QR_CODE, BarcodeFormat::CODE_128}, true));
  EXPECT_TRUE(isLinearGroup(both.Readers()->back()));
  // The default list puts QR Code right after the linear group, or first with try-harder.
  MultiFormatReader defaults, harder;
  defaults.setHints(nullptr);
  harder.setHints(hints(std::nullopt, true));
  // In the default list the QR reader is at index 1 behind the linear group; with TRY_HARDER it
  // moves to the front.
  EXPECT_NE(std::dynamic_pointer_cast<QrCode::QRCodeReader>((*defaults.Readers())[1]), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<QrCode::QRCodeReader>(harder.Readers()->front()), nullptr);
}

TEST(MultiFormatReaderTest, FormatsThatSelectNoReaderGiveTheDefaultList) {
  // MSI, Plessey and the add-on do not call for the linear group by themselves.
  for (auto format : {BarcodeFormat::MSI, BarcodeFormat::PLESSEY, BarcodeFormat::UPC_EAN_EXTENSION}) {
    MultiFormatReader reader;
    reader.setHints(hints(std::vector<BarcodeFormat>{format}, false));
    MultiFormatReader defaults;
    defaults.setHints(nullptr);
    // These formats leave nothing selected, so the list falls back to the default: same length,
    // with the linear group first.
    ASSERT_EQ(reader.Readers()->size(), defaults.Readers()->size());
    EXPECT_TRUE(isLinearGroup(reader.Readers()->front()));
  }
}

TEST(MultiFormatReaderTest, ListIsKeptUnlessFormatsAreNamed) {
  MultiFormatReader reader;
  reader.setHints(hints(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128}, false));
  // A copy of the reader pointers, so the comparisons below test object identity, not just the
  // readers' types.
  const auto first = *reader.Readers();

  reader.setHints(hints(std::nullopt, true));
  EXPECT_EQ(*reader.Readers(), first) << "same reader objects, no rebuild";
  reader.setHints(nullptr);
  EXPECT_EQ(*reader.Readers(), first);

  reader.setHints(hints(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128}, false));
  ASSERT_EQ(reader.Readers()->size(), 1u);
  EXPECT_NE(reader.Readers()->front(), first.front()) << "named formats rebuild the list";

  // A first list built without formats keeps its linear-group-first order under TRY_HARDER.
  MultiFormatReader plain;
  plain.setHints(nullptr);
  const auto plainList = *plain.Readers();
  plain.setHints(hints(std::nullopt, true));
  EXPECT_EQ(*plain.Readers(), plainList);
  EXPECT_TRUE(isLinearGroup(plain.Readers()->front()));
}

TEST(MultiFormatReaderTest, HoldsTheCallersMapAndRejectsAWronglyTypedFormatList) {
  MultiFormatReader reader;
  auto map = std::make_shared<DecodeHints>();
  // setHints keeps the caller's shared pointer itself, so Hints returns that very map.
  reader.setHints(map);
  EXPECT_EQ(reader.Hints(), map);

  auto bad = std::make_shared<DecodeHints>();
  bad->set(DecodeHintType::POSSIBLE_FORMATS, std::string("QR_CODE"));
  // POSSIBLE_FORMATS holding a string instead of a format list makes setHints throw
  // InvalidCastException when it reads the formats to build the list.
  EXPECT_THROW(reader.setHints(bad), InvalidCastException);
}

TEST(MultiFormatReaderTest, SuccessfulReaderMovesToTheFront) {
  ScriptedReader reader;
  reader.setHints(nullptr);
  auto a = std::make_shared<FakeReader>(FakeReader::FINDS_NOTHING);
  auto b = std::make_shared<FakeReader>(FakeReader::THROWS);
  auto c = std::make_shared<FakeReader>(FakeReader::FINDS);
  auto d = std::make_shared<FakeReader>(FakeReader::FINDS);
  // a finds nothing, b throws, c finds, and d would find but sits after the first success.
  reader.mutableReaders() = MultiFormatReader::ReaderList{a, b, c, d};
  auto image = blankImage();

  auto result = reader.decodeWithState(*image);
  ASSERT_NE(result, nullptr) << "a format error in one reader does not stop the others";
  // c moves to the front and the others keep their order behind it. a, b and c were each reset
  // once during the decode; d was never asked.
  EXPECT_EQ(*reader.Readers(), (MultiFormatReader::ReaderList{c, a, b, d}));
  EXPECT_EQ(a->resets, 1);
  EXPECT_EQ(b->resets, 1);
  EXPECT_EQ(c->resets, 1);
  EXPECT_EQ(d->decodes, 0);

  // c is now first and succeeds at once, so a is not asked again and the order does not change.
  reader.decodeWithState(*image);
  EXPECT_EQ(c->decodes, 2);
  EXPECT_EQ(a->decodes, 1) << "the last successful reader is tried first";
  EXPECT_EQ(*reader.Readers(), (MultiFormatReader::ReaderList{c, a, b, d}));

  // Readers are asked with the configured hints.
  auto map = std::make_shared<DecodeHints>();
  reader.setHints(map);
  reader.decodeWithState(*image);
  // Readers are called with the same map pointer that was passed to setHints.
  EXPECT_EQ(c->seenHints, map);

  reader.reset();
  // reset on the multi reader reaches d as well, though d was never decoded.
  EXPECT_EQ(d->resets, 1);
}

TEST(MultiFormatReaderTest, NothingFoundLeavesTheOrder) {
  ScriptedReader reader;
  reader.setHints(nullptr);
  auto a = std::make_shared<FakeReader>(FakeReader::FINDS_NOTHING);
  auto b = std::make_shared<FakeReader>(FakeReader::THROWS);
  reader.mutableReaders() = MultiFormatReader::ReaderList{a, b};
  // With no success the result is null, b's FormatException is absorbed, and the order stays a, b.
  EXPECT_EQ(reader.decodeWithState(*blankImage()), nullptr);
  EXPECT_EQ(*reader.Readers(), (MultiFormatReader::ReaderList{a, b}));
  EXPECT_EQ(b->decodes, 1);
}

TEST(MultiFormatReaderTest, DecodeWithoutHintsAndWithStateOnAFreshReader) {
  MultiFormatReader fresh;
  // Before any setHints there is no list. decodeWithState builds one on first use with null hints,
  // and reset on a reader with no list is accepted.
  EXPECT_FALSE(fresh.Readers());
  EXPECT_EQ(fresh.decodeWithState(*blankImage()), nullptr);
  EXPECT_TRUE(fresh.Readers()) << "configured on first use";
  EXPECT_EQ(fresh.Hints(), nullptr);
  fresh.reset();

  MultiFormatReader unconfigured;
  unconfigured.reset();  // nothing to reset yet
  EXPECT_EQ(unconfigured.decode(*blankImage()), nullptr);
}
