// Hint maps and events: typed lookup, wrong-type casts, snapshot raising.
#include <gtest/gtest.h>

#include "kodrin/core/Event.h"
#include "kodrin/core/HintMap.h"

using namespace Kodrin;

// get returns a null pointer for an absent key and a pointer to the stored value otherwise.
TEST(HintMap, TypedLookupAndPresence) {
  DecodeHints hints;
  EXPECT_FALSE(hints.has(DecodeHintType::TRY_HARDER));
  EXPECT_EQ(hints.get<bool>(DecodeHintType::TRY_HARDER), nullptr);
  hints.set(DecodeHintType::TRY_HARDER, false);
  EXPECT_TRUE(hints.has(DecodeHintType::TRY_HARDER));  // presence counts even for false
  EXPECT_FALSE(*hints.get<bool>(DecodeHintType::TRY_HARDER));
  // A string literal stored here is read back as std::string.
  hints.set(DecodeHintType::CHARACTER_SET, "Shift_JIS");
  EXPECT_EQ(*hints.get<std::string>(DecodeHintType::CHARACTER_SET), "Shift_JIS");
  hints.set(DecodeHintType::POSSIBLE_FORMATS, std::vector<BarcodeFormat>{BarcodeFormat::QR_CODE});
  EXPECT_EQ(hints.get<std::vector<BarcodeFormat>>(DecodeHintType::POSSIBLE_FORMATS)->size(), 1u);
  // remove reports whether the key was present, so the second call returns false.
  EXPECT_TRUE(hints.remove(DecodeHintType::CHARACTER_SET));
  EXPECT_FALSE(hints.remove(DecodeHintType::CHARACTER_SET));
}

// Reading a value as a different type throws InvalidCastException from both get and getOr.
TEST(HintMap, WrongTypeIsInvalidCast) {
  EncodeHints hints;
  hints.set(EncodeHintType::WIDTH, std::string("100"));
  EXPECT_THROW(hints.get<int>(EncodeHintType::WIDTH), InvalidCastException);
  EXPECT_THROW(hints.getOr<int>(EncodeHintType::WIDTH, 0), InvalidCastException);
  // getOr returns the default only when the key is absent.
  EXPECT_EQ(hints.getOr<int>(EncodeHintType::HEIGHT, 7), 7);
}

// Handlers run in the order they were added. The second removes itself during the first raise, so
// raise(2) reaches only the first handler.
TEST(Event, RaisesInOrderAndAllowsSelfRemoval) {
  Event<int> ev;
  std::vector<int> seen;
  Event<int>::Token second = 0;
  ev.add([&](int v) { seen.push_back(v); });
  second = ev.add([&](int v) {
    seen.push_back(v * 10);
    ev.remove(second);
  });
  ev.raise(1);
  ev.raise(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
  // Removing a token that was never issued returns false.
  EXPECT_FALSE(ev.remove(12345));
}

TEST(BarcodeFormatNames, NamesAndNumbers) {
  EXPECT_EQ(static_cast<int>(BarcodeFormat::All_1D), 61918);
  EXPECT_EQ(toString(BarcodeFormat::QR_CODE), "QR_CODE");
  // A value with no name is written as its number.
  EXPECT_EQ(toString(static_cast<BarcodeFormat>(0)), "0");
  // parseBarcodeFormat matches names exactly, including case, while barcodeFormatNamed is lenient.
  EXPECT_EQ(parseBarcodeFormat("CODE_128"), BarcodeFormat::CODE_128);
  EXPECT_FALSE(parseBarcodeFormat("code_128").has_value());
  // The lenient lookup people type: case, '_', '-' and spaces do not count.
  for (const char* name : {"CODE_128", "code128", "Code-128", "code 128", " CODE__128 "})
    EXPECT_EQ(barcodeFormatNamed(name), BarcodeFormat::CODE_128) << name;
  EXPECT_EQ(barcodeFormatNamed("all-1d"), BarcodeFormat::All_1D);
  EXPECT_EQ(barcodeFormatNamed("upc_ean_extension"), BarcodeFormat::UPC_EAN_EXTENSION);
  // Empty names, near misses and names with other characters find nothing.
  for (const char* name : {"", "_", "CODE128X", "CODE_12", "QR.CODE", "ＱＲ_CODE"})
    EXPECT_FALSE(barcodeFormatNamed(name).has_value()) << name;
}
