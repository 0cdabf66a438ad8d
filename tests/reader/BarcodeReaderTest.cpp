// The reading facade through its public API: misuse errors, passes (inverted, turned), the
// orientation it stamps, its events, and how option changes reach the configured reader.
#include <gtest/gtest.h>

#include "kodrin/core/Errors.h"
#include "kodrin/core/WriteableBitmap.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/reader/BarcodeReader.h"
#include "kodrin/reader/MultiFormatReader.h"
#include "support/ImageFile.h"

using namespace Kodrin;
using Kodrin::Testing::loadGrey;
using Kodrin::Testing::testData;

namespace {

// Loads a fixture from the code128 folder of the test data as one grey byte per pixel; every
// image-based test below uses one of these files.
Testing::GreyImage fixture(const char* name) {
  return loadGrey(testData(std::string("code128/") + name));
}

// Passes the fixture's own width and height with Gray8, so each call goes through the raw-bytes
// Decode overload and uses whatever options the reader holds at that moment.
std::shared_ptr<Result> decodeFixture(BarcodeReader& reader, const char* name) {
  auto image = fixture(name);
  return reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8);
}

// Returns -1 when the result has no ORIENTATION entry, so a missing stamp fails the comparisons
// against 0, 90 or 180 instead of dereferencing a null pointer.
int orientationOf(const Result& r) {
  const int* orientation = r.metadata<int>(ResultMetadataType::ORIENTATION);
  return orientation ? *orientation : -1;
}

// Counts its calls, remembers the hints, and finds what it is told to (or raises a format error).
class SpyReader : public Reader {
 public:
  using Reader::decode;
  // Counts the call and records the hints before throwing, so calls and lastHints also reflect
  // failed attempts. With no answer it returns nullptr, which the facade treats as nothing found
  // in that attempt. Each hit is a new Result copied from answer, so changes to the returned
  // object leave answer as it was.
  std::shared_ptr<Result> decode(BinaryBitmap&, const DecodeHintsPtr& hints) override {
    ++calls;
    lastHints = hints;
    if (throwFormat) throw FormatException();
    if (!answer) return nullptr;
    return std::make_shared<Result>(*answer);
  }
  void reset() override {}
  // Number of decode calls; the pass test sets it back to 0 so that Decode and DecodeMultiple are
  // counted separately.
  int calls = 0;
  // When true, every call throws FormatException before answer is looked at.
  bool throwFormat = false;
  std::optional<Result> answer;
  // Hints from the most recent call only; the pass test reads TRY_HARDER_WITHOUT_ROTATION from it.
  DecodeHintsPtr lastHints;
};

// A plain grey source that supports neither rotation nor inversion.
class FixedSource : public LuminanceSource {
 public:
  // Holds w * h bytes, all 255 (white), one per pixel in row-major order. The pass test expects a
  // single attempt with this source even when AutoRotate and TryInverted are both on.
  FixedSource(int w, int h) : LuminanceSource(w, h), grey_(static_cast<std::size_t>(w * h), 255) {}
  // Copies the Width() bytes of row y, starting at offset y * Width(), into the caller's buffer
  // and returns that buffer.
  std::vector<std::uint8_t>& getRow(int y, std::vector<std::uint8_t>& row) const override {
    row.assign(grey_.begin() + y * Width(), grey_.begin() + (y + 1) * Width());
    return row;
  }
  std::span<const std::uint8_t> Matrix() const override { return grey_; }

 private:
  std::vector<std::uint8_t> grey_;
};

// An all-white Gray8 image with no barcode in it, so every attempt fails and each one reaches the
// spy. In the pass test this is the rotatable source.
std::shared_ptr<LuminanceSource> whiteSource(int w = 60, int h = 50) {
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(w * h), 255);
  return std::make_shared<RGBLuminanceSource>(grey, w, h, BitmapFormat::Gray8);
}

// Runs f and returns what() from the first E it throws. Other exception types propagate and fail
// the test. If nothing is thrown it returns "(no error)", which makes the expectation fail with a
// readable value.
template <class E>
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace

TEST(BarcodeReaderTest, MisuseErrorsCarryTheirExactMessages) {
  BarcodeReader reader;
  EXPECT_EQ(messageOf<ArgumentNullException>(
                [&] { reader.Decode(static_cast<const Platform::WriteableBitmap*>(nullptr)); }),
            "barcodeBitmap");
  // An empty span with 4 x 4 dimensions is reported as a null argument named rawRGB, not as a size
  // mismatch.
  EXPECT_EQ(messageOf<ArgumentNullException>(
                [&] { reader.Decode(std::span<const std::uint8_t>(), 4, 4, BitmapFormat::Gray8); }),
            "rawRGB");
  EXPECT_EQ(messageOf<ArgumentNullException>(
                [&] { reader.DecodeMultiple(static_cast<const Platform::WriteableBitmap*>(nullptr)); }),
            "barcodeBitmap");
  // Checks paramName() separately from what(). If nothing is thrown here, this block checks
  // nothing, but the expectation above already failed in that case.
  try {
    reader.Decode(std::span<const std::uint8_t>(), 4, 4, BitmapFormat::Gray8);
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.paramName(), "rawRGB");
  }

  // The source's own errors pass through unchanged.
  std::vector<std::uint8_t> five(5 * 4 * 4);
  // 80 bytes for 4 x 4 pixels is five bytes per pixel. The layout test shows that Unknown with
  // four bytes per pixel decodes, so this message comes from the source's own check.
  EXPECT_EQ(messageOf<ArgumentException>([&] { reader.Decode(five, 4, 4, BitmapFormat::Unknown); }),
            "The bitmap format could not be determined. Please specify the correct value.");

  // A binarizer factory that gives nothing fails where the bitmap is built.
  BarcodeReader noBinarizer(nullptr, nullptr, [](std::shared_ptr<LuminanceSource>) { return nullptr; });
  // Exactly 16 bytes for 4 x 4 Gray8, so the source builds and the failure can only come from the
  // factory returning no binarizer.
  std::vector<std::uint8_t> grey(16, 255);
  EXPECT_EQ(messageOf<ArgumentException>([&] { noBinarizer.Decode(grey, 4, 4, BitmapFormat::Gray8); }),
            "Binarizer must be non-null.");
  EXPECT_EQ(
      messageOf<ArgumentException>([&] { noBinarizer.DecodeMultiple(grey, 4, 4, BitmapFormat::Gray8); }),
      "Binarizer must be non-null.");
}

TEST(BarcodeReaderTest, EmptyFactoriesAreReplacedByTheDefaults) {
  // All four factories are null; the checks below show that each one is replaced.
  BarcodeReader reader(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(reader.Reader(), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<MultiFormatReader>(reader.Reader()), nullptr);
  EXPECT_TRUE(reader.CreateLuminanceSource());
  EXPECT_TRUE(reader.CreateBinarizer());

  // A platform bitmap goes through the default bitmap factory (blue, green, red, alpha bytes).
  auto image = fixture("setb2.png");
  Platform::WriteableBitmap bitmap(image.width, image.height);
  auto pixels = bitmap.PixelBuffer();
  // Pixel i fills bytes 4i to 4i+3. For example, pixel 2 fills bytes 8, 9 and 10 with its grey
  // value, and byte 11 gets alpha 255. Equal colour bytes make the channel order irrelevant.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    pixels[4 * i] = pixels[4 * i + 1] = pixels[4 * i + 2] = image.pixels[i];
    pixels[4 * i + 3] = 255;
  }
  auto result = reader.Decode(&bitmap);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Text(), "Hello, World!");
  // The same bitmap holds one symbol, so DecodeMultiple returns a list of exactly one.
  auto all = reader.DecodeMultiple(&bitmap);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 1u);
  EXPECT_EQ((*all)[0]->Text(), "Hello, World!");
}

TEST(BarcodeReaderTest, ReadsRawColourLayouts) {
  auto image = fixture("setb2.png");
  const std::size_t n = image.pixels.size();
  struct Layout {
    BitmapFormat format;
    int bytes;
  };
  // RGB24 takes three bytes per pixel and the others take four. Channels 0 to 2 carry the grey
  // value, and the fourth byte keeps the 255 fill, so each layout describes the same image.
  for (auto [format, bytes] : {Layout{BitmapFormat::RGB24, 3}, Layout{BitmapFormat::BGRA32, 4},
                               Layout{BitmapFormat::RGBA32, 4}, Layout{BitmapFormat::Unknown, 4}}) {
    std::vector<std::uint8_t> raw(n * static_cast<std::size_t>(bytes), 255);
    for (std::size_t i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c)
        raw[i * static_cast<std::size_t>(bytes) + static_cast<std::size_t>(c)] = image.pixels[i];
    BarcodeReader reader;
    auto result = reader.Decode(raw, image.width, image.height, format);
    ASSERT_NE(result, nullptr) << toString(format);
    EXPECT_EQ(result->Text(), "Hello, World!");
  }
}

TEST(BarcodeReaderTest, StampsOrientationAndRaisesResultFoundOnce) {
  BarcodeReader reader;
  std::vector<std::string> found;
  // The token is kept so the handler can be removed at the end; until then, every decode that
  // finds something appends one text.
  auto token = reader.addResultFound([&](const Result& r) { found.push_back(*r.Text()); });

  auto upright = decodeFixture(reader, "setb2.png");
  ASSERT_NE(upright, nullptr);
  EXPECT_EQ(orientationOf(*upright), 0);
  EXPECT_EQ(found, std::vector<std::string>{"Hello, World!"});

  // Without AutoRotate the turned symbol is not found, and a miss raises no event.
  EXPECT_EQ(decodeFixture(reader, "rot90.png"), nullptr);
  EXPECT_EQ(found.size(), 1u) << "no event without a result";

  reader.setAutoRotate(true);
  auto turned = decodeFixture(reader, "rot90.png");
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(orientationOf(*turned), 90) << "found in the second pass";
  EXPECT_EQ(found.size(), 2u);

  // The linear reader's own 180 for a right-to-left find adds to the pass angle.
  auto upsideDown = decodeFixture(reader, "rot180.png");
  ASSERT_NE(upsideDown, nullptr);
  EXPECT_EQ(orientationOf(*upsideDown), 180);

  // Removing a live token returns true. After that, the setb2 decode still succeeds but appends
  // nothing, so the count stays at 3.
  EXPECT_TRUE(reader.removeResultFound(token));
  decodeFixture(reader, "setb2.png");
  EXPECT_EQ(found.size(), 3u);
}

TEST(BarcodeReaderTest, InvertedAttemptSucceedsInTheSamePass) {
  BarcodeReader reader;
  // The light-on-dark image fails by default. With TryInverted it is found at orientation 0, so
  // the inverted attempt happens in the upright pass.
  EXPECT_EQ(decodeFixture(reader, "inverted.png"), nullptr);
  reader.setTryInverted(true);
  auto result = decodeFixture(reader, "inverted.png");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(orientationOf(*result), 0);
}

TEST(BarcodeReaderTest, PassesFollowAutoRotateTryInvertedAndTheSourcesAbilities) {
  struct Case {
    bool autoRotate, tryInverted, rotatableSource;
    int attempts;
  };
  // Attempts equal passes times attempts per pass: AutoRotate gives four passes and TryInverted
  // doubles each, e.g. 4 x 2 = 8. A FixedSource stays at 1 even with both options on.
  const Case cases[] = {
      {false, false, true, 1}, {true, false, true, 4},  {false, true, true, 2},
      {true, true, true, 8},   {true, false, false, 1}, {true, true, false, 1},
  };
  for (const auto& c : cases) {
    auto spy = std::make_shared<SpyReader>();
    BarcodeReader reader(spy, nullptr, nullptr);
    reader.setAutoRotate(c.autoRotate);
    reader.setTryInverted(c.tryInverted);
    auto source = c.rotatableSource ? whiteSource() : std::make_shared<FixedSource>(60, 50);
    EXPECT_EQ(reader.Decode(source), nullptr);
    EXPECT_EQ(spy->calls, c.attempts) << c.autoRotate << c.tryInverted << c.rotatableSource;
    // AutoRotate turns the image itself, so the readers are told not to.
    EXPECT_EQ(spy->lastHints->has(DecodeHintType::TRY_HARDER_WITHOUT_ROTATION), c.autoRotate);

    // DecodeMultiple must make the same number of attempts as Decode for every case.
    spy->calls = 0;
    EXPECT_EQ(reader.DecodeMultiple(source), std::nullopt);
    EXPECT_EQ(spy->calls, c.attempts);
  }

  // Switching AutoRotate off takes the hint out again.
  auto spy = std::make_shared<SpyReader>();
  // A new spy, so lastHints comes from the call made after AutoRotate was switched off.
  BarcodeReader reader(spy, nullptr, nullptr);
  reader.setAutoRotate(true);
  reader.Decode(whiteSource());
  reader.setAutoRotate(false);
  reader.Decode(whiteSource());
  EXPECT_FALSE(spy->lastHints->has(DecodeHintType::TRY_HARDER_WITHOUT_ROTATION));
}

TEST(BarcodeReaderTest, FormatErrorsInsideAReaderAreNoResult) {
  auto spy = std::make_shared<SpyReader>();
  // Every attempt throws. The facade must turn this into nullptr or nullopt and raise no event.
  spy->throwFormat = true;
  BarcodeReader reader(spy, nullptr, nullptr);
  int events = 0;
  reader.addResultFound([&](const Result&) { ++events; });
  EXPECT_EQ(reader.Decode(whiteSource()), nullptr);
  EXPECT_EQ(reader.DecodeMultiple(whiteSource()), std::nullopt);
  EXPECT_EQ(events, 0);
}

TEST(BarcodeReaderTest, DecodeMultipleStampsAndRaisesPerResult) {
  auto spy = std::make_shared<SpyReader>();
  // Every attempt finds "one", so the first attempt already succeeds; the result is stamped 0 and
  // raised once.
  spy->answer = Result("one", std::nullopt, std::nullopt, BarcodeFormat::QR_CODE);
  BarcodeReader reader(spy, nullptr, nullptr);
  std::vector<std::string> found;
  reader.addResultFound([&](const Result& r) { found.push_back(*r.Text()); });
  auto results = reader.DecodeMultiple(whiteSource());
  ASSERT_TRUE(results);
  ASSERT_EQ(results->size(), 1u);
  EXPECT_EQ(orientationOf(*(*results)[0]), 0);
  EXPECT_EQ(found, std::vector<std::string>{"one"});
}

TEST(BarcodeReaderTest, PointSubscriptionManagesTheCallbackHint) {
  BarcodeReader reader;
  // Only Code 128, whose reader reports just the two ends it found (others report what they
  // search on the way).
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128});
  // A reference into the options' hints, so the later checks see changes made through the reader's
  // subscribe calls.
  auto& hints = reader.Options()->Hints();
  EXPECT_FALSE(hints.has(DecodeHintType::NEED_RESULT_POINT_CALLBACK));
  std::vector<ResultPoint> points;
  auto first = reader.addResultPointFound([&](const ResultPoint& p) { points.push_back(p); });
  auto second = reader.addResultPointFound([](const ResultPoint&) {});
  EXPECT_TRUE(hints.has(DecodeHintType::NEED_RESULT_POINT_CALLBACK));

  auto result = decodeFixture(reader, "setb2.png");
  ASSERT_NE(result, nullptr);
  // The recorded points must equal the result's own points, in the same order.
  ASSERT_EQ(points.size(), 2u) << "the symbol's two ends";
  EXPECT_EQ(points, *result->ResultPoints());

  // The hint stays while any handler remains. Removing a handler that is already gone returns
  // false.
  EXPECT_TRUE(reader.removeResultPointFound(first));
  EXPECT_TRUE(hints.has(DecodeHintType::NEED_RESULT_POINT_CALLBACK)) << "one handler is left";
  EXPECT_TRUE(reader.removeResultPointFound(second));
  EXPECT_FALSE(hints.has(DecodeHintType::NEED_RESULT_POINT_CALLBACK));
  EXPECT_FALSE(reader.removeResultPointFound(second));
}

TEST(BarcodeReaderTest, LearntConfigurationIsKeptUntilTheOptionsChange) {
  BarcodeReader reader;
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128});
  auto multi = std::dynamic_pointer_cast<MultiFormatReader>(reader.Reader());
  ASSERT_NE(multi, nullptr);

  decodeFixture(reader, "setb2.png");
  // A copy of the reader list after the first configuration, used to detect whether a later call
  // rebuilt it.
  const auto list = *multi->Readers();
  decodeFixture(reader, "setb2.png");
  EXPECT_EQ(*multi->Readers(), list) << "second call reuses the configured readers";

  reader.setTryHarder(true);  // any options change: the next call configures again
  decodeFixture(reader, "setb2.png");
  EXPECT_NE(multi->Readers()->front(), list.front()) << "rebuilt, since the formats are named";
}

TEST(BarcodeReaderTest, NewOptionsObjectTakesEffectOnTheNextCall) {
  BarcodeReader reader;
  auto multi = std::dynamic_pointer_cast<MultiFormatReader>(reader.Reader());
  auto oldOptions = reader.Options();
  decodeFixture(reader, "setb2.png");
  // The reader shares the options' hints object rather than a copy of it.
  EXPECT_EQ(multi->Hints(), oldOptions->Hints().shared());

  auto newOptions = std::make_shared<DecodingOptions>();
  newOptions->setTryHarder(true);
  reader.setOptions(newOptions);
  EXPECT_EQ(reader.Options(), newOptions);
  EXPECT_TRUE(reader.TryHarder());
  decodeFixture(reader, "setb2.png");
  EXPECT_EQ(multi->Hints(), newOptions->Hints().shared()) << "configured from the new options";

  // Changes to the new object also reach the reader; the old one is no longer watched.
  const auto list = *multi->Readers();
  // Changing the new options triggers reconfiguration. Changing the old object afterwards leaves
  // the list as it was.
  newOptions->setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128});
  decodeFixture(reader, "setb2.png");
  EXPECT_NE(*multi->Readers(), list);
  const auto list2 = *multi->Readers();
  oldOptions->setPureBarcode(true);
  decodeFixture(reader, "setb2.png");
  EXPECT_EQ(*multi->Readers(), list2);

  // Point subscribers move with the options; a cleared Options is recreated on demand.
  reader.addResultPointFound([](const ResultPoint&) {});
  auto third = std::make_shared<DecodingOptions>();
  // The existing point subscriber sets NEED_RESULT_POINT_CALLBACK on the newly installed options.
  reader.setOptions(third);
  EXPECT_TRUE(third->Hints().has(DecodeHintType::NEED_RESULT_POINT_CALLBACK));
  reader.setOptions(nullptr);
  ASSERT_NE(reader.Options(), nullptr);
  EXPECT_EQ(reader.Options()->Hints().size(), 3u);
}

TEST(BarcodeReaderTest, OptionsOutlivingTheReaderAreSafe) {
  std::shared_ptr<DecodingOptions> options;
  {
    // The reader is destroyed at the end of this block, while options stays alive through the
    // shared_ptr copy.
    BarcodeReader reader;
    reader.addResultPointFound([](const ResultPoint&) {});
    options = reader.Options();
  }
  options->setTryHarder(true);  // no subscriber left to reach
  // The callback is still stored in the hints and can be called after its reader is gone. The test
  // only requires that this call returns.
  const auto* callback =
      options->Hints().get<ResultPointCallback>(DecodeHintType::NEED_RESULT_POINT_CALLBACK);
  ASSERT_NE(callback, nullptr);
  (*callback)(ResultPoint(1, 2));  // the reader is gone: nothing happens
}
