// The decode options: their defaults, the typed properties over the hint map and the change
// notification every mutation raises.
#include <gtest/gtest.h>

#include "kodrin/core/Errors.h"
#include "kodrin/reader/DecodingOptions.h"

using namespace Kodrin;

// A fresh options object holds only the two Code 39 extended-mode flags, both true. Every other
// typed property reads as false or nullopt because its key is absent.
TEST(DecodingOptionsTest, FreshOptionsHoldExactlyTheTwoCode39Hints) {
  DecodingOptions options;
  ASSERT_EQ(options.Hints().size(), 2u);
  EXPECT_EQ(options.Hints().getOr<bool>(DecodeHintType::USE_CODE_39_EXTENDED_MODE, false), true);
  EXPECT_EQ(options.Hints().getOr<bool>(DecodeHintType::RELAXED_CODE_39_EXTENDED_MODE, false), true);
  EXPECT_TRUE(options.UseCode39ExtendedMode());
  EXPECT_TRUE(options.UseCode39RelaxedExtendedMode());
  EXPECT_FALSE(options.TryHarder());
  EXPECT_FALSE(options.PureBarcode());
  EXPECT_FALSE(options.ReturnCodabarStartEnd());
  EXPECT_EQ(options.CharacterSet(), std::nullopt);
  EXPECT_EQ(options.PossibleFormats(), std::nullopt);
}

TEST(DecodingOptionsTest, TypedPropertiesStoreAndRemoveTheirKeys) {
  DecodingOptions options;
  options.setTryHarder(true);
  options.setPureBarcode(true);
  options.setReturnCodabarStartEnd(true);
  options.setCharacterSet("ISO-8859-1");
  options.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::QR_CODE, BarcodeFormat::CODE_128});
  // The five keys just set plus the two Code 39 defaults make seven.
  EXPECT_EQ(options.Hints().size(), 7u);
  EXPECT_TRUE(options.TryHarder());
  EXPECT_EQ(*options.Hints().get<bool>(DecodeHintType::TRY_HARDER), true);
  EXPECT_EQ(options.CharacterSet(), "ISO-8859-1");
  EXPECT_EQ(options.PossibleFormats(),
            (std::vector<BarcodeFormat>{BarcodeFormat::QR_CODE, BarcodeFormat::CODE_128}));

  // false and nullopt remove the key rather than storing false or nothing.
  options.setTryHarder(false);
  options.setCharacterSet(std::nullopt);
  options.setPossibleFormats(std::nullopt);
  options.setUseCode39ExtendedMode(false);
  EXPECT_FALSE(options.Hints().has(DecodeHintType::TRY_HARDER));
  EXPECT_FALSE(options.Hints().has(DecodeHintType::CHARACTER_SET));
  EXPECT_FALSE(options.Hints().has(DecodeHintType::POSSIBLE_FORMATS));
  EXPECT_FALSE(options.Hints().has(DecodeHintType::USE_CODE_39_EXTENDED_MODE));
  // Four keys removed from seven leaves three: RELAXED_CODE_39_EXTENDED_MODE, PURE_BARCODE and
  // RETURN_CODABAR_START_END.
  EXPECT_EQ(options.Hints().size(), 3u);

  // A boolean key holding false (written directly) reads as false; a wrong type is a cast error.
  options.Hints().set(DecodeHintType::TRY_HARDER, false);
  EXPECT_FALSE(options.TryHarder());
  options.Hints().set(DecodeHintType::PURE_BARCODE, 1);
  EXPECT_THROW(options.PureBarcode(), InvalidCastException);
  options.Hints().set(DecodeHintType::POSSIBLE_FORMATS, std::string("QR_CODE"));
  EXPECT_THROW(options.PossibleFormats(), InvalidCastException);
}

TEST(DecodingOptionsTest, EveryMutationNotifiesAndReadsDoNot) {
  DecodingOptions options;
  int changes = 0;
  const DecodingOptions* sender = nullptr;
  // Listeners get the options object itself, so recording its address checks which instance raised
  // the change.
  options.ValueChanged.add([&](const DecodingOptions& o) {
    ++changes;
    sender = &o;
  });

  options.Hints().set(DecodeHintType::TRY_HARDER, true);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(sender, &options);
  options.Hints().set(DecodeHintType::TRY_HARDER, true);  // same value: still a mutation
  EXPECT_EQ(changes, 2);
  options.Hints().remove(DecodeHintType::ALLOWED_LENGTHS);  // absent: still a mutation
  EXPECT_EQ(changes, 3);
  // add on a key not yet present notifies once, as set does.
  options.Hints().add(DecodeHintType::ASSUME_GS1, true);
  EXPECT_EQ(changes, 4);
  // clear notifies once for the whole map, not once per entry. Here the map held four keys (the
  // two defaults, TRY_HARDER and ASSUME_GS1), yet the count moves only from 4 to 5.
  options.Hints().clear();
  EXPECT_EQ(changes, 5);

  (void)options.Hints().has(DecodeHintType::TRY_HARDER);
  (void)options.Hints().size();
  (void)options.TryHarder();
  // Lookups, counts, typed getters and iteration raise nothing, so the count stays at 5.
  for (const auto& entry : options.Hints()) (void)entry;
  EXPECT_EQ(changes, 5);

  // The typed setters touch the map only when there is something to change.
  options.setTryHarder(false);  // key absent: nothing removed, no notification
  EXPECT_EQ(changes, 5);
  options.setTryHarder(true);
  options.setTryHarder(false);
  // true adds the absent key and false then removes it, one notification each, taking the count
  // from 5 to 7.
  EXPECT_EQ(changes, 7);
}

TEST(DecodingOptionsTest, AddingAnExistingKeyIsRefused) {
  DecodingOptions options;
  int changes = 0;
  options.ValueChanged.add([&](const DecodingOptions&) { ++changes; });
  try {
    // The key already holds the default true. add throws ArgumentException before any change, so
    // no listener runs and the stored value stays true.
    options.Hints().add(DecodeHintType::USE_CODE_39_EXTENDED_MODE, false);
    FAIL() << "no error";
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "An item with the same key has already been added.");
  }
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(options.UseCode39ExtendedMode());
}

TEST(DecodingOptionsTest, ReadersSeeTheLiveMap) {
  DecodingOptions options;
  // shared hands out the options' own map, not a copy. A later setter on the options is seen
  // through it, and a second call returns the same pointer.
  DecodeHintsPtr map = options.Hints().shared();
  EXPECT_FALSE(map->has(DecodeHintType::TRY_HARDER));
  options.setTryHarder(true);
  EXPECT_TRUE(map->has(DecodeHintType::TRY_HARDER));
  EXPECT_EQ(map, options.Hints().shared());
}
