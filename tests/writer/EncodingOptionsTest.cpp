// The options classes as typed views of their hint map: absent reads, what writing stores or
// removes, and the PDF417 error-correction reading rules.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kodrin/core/EncodingOptions.h"
#include "kodrin/writer/AztecEncodingOptions.h"
#include "kodrin/writer/Code128EncodingOptions.h"
#include "kodrin/writer/DatamatrixEncodingOptions.h"
#include "kodrin/writer/PDF417EncodingOptions.h"
#include "kodrin/writer/QrCodeEncodingOptions.h"

using namespace Kodrin;

namespace {

// One options object of each class, seen through the common interface.
std::vector<std::pair<const char*, std::shared_ptr<IEncodingOptions>>> allOptions() {
  // One freshly made object per class, each starting with an empty hint map.
  return {{"EncodingOptions", std::make_shared<EncodingOptions>()},
          {"QrCodeEncodingOptions", std::make_shared<QrCodeEncodingOptions>()},
          {"PDF417EncodingOptions", std::make_shared<PDF417EncodingOptions>()},
          {"DatamatrixEncodingOptions", std::make_shared<DatamatrixEncodingOptions>()},
          {"AztecEncodingOptions", std::make_shared<AztecEncodingOptions>()},
          {"Code128EncodingOptions", std::make_shared<Code128EncodingOptions>()}};
}

}  // namespace

TEST(EncodingOptions, CommonPropertiesOfAllSixClasses) {
  for (auto& [name, o] : allOptions()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(o->Hints().empty());
    EXPECT_EQ(o->Width(), 0);
    EXPECT_EQ(o->Height(), 0);
    EXPECT_EQ(o->Margin(), 0);
    EXPECT_FALSE(o->PureBarcode());

    // The loop sets each of the four common properties once, so the map ends with four hints.
    o->setWidth(0);  // writing always stores, even the value read when absent
    // A negative height is stored and read back unchanged; the options class does no range check.
    o->setHeight(-3);
    o->setMargin(7);
    o->setPureBarcode(false);
    EXPECT_EQ(o->Hints().size(), 4u);
    EXPECT_EQ(*o->Hints().get<int>(EncodeHintType::WIDTH), 0);
    EXPECT_EQ(o->Height(), -3);
    EXPECT_EQ(o->Margin(), 7);
    ASSERT_TRUE(o->Hints().has(EncodeHintType::PURE_BARCODE));
    EXPECT_FALSE(*o->Hints().get<bool>(EncodeHintType::PURE_BARCODE));
    o->setPureBarcode(true);
    EXPECT_TRUE(o->PureBarcode());
  }
}

TEST(EncodingOptions, WrongBoxedTypeIsInvalidCastWhenRead) {
  EncodingOptions o;
  o.Hints().set(EncodeHintType::WIDTH, std::string("100"));
  o.Hints().set(EncodeHintType::PURE_BARCODE, 1);
  // Reads check the boxed type and do not convert: a string under WIDTH, an int under PURE_BARCODE
  // and an int under CHARACTER_SET each throw InvalidCastException.
  EXPECT_THROW(o.Width(), InvalidCastException);
  EXPECT_THROW(o.PureBarcode(), InvalidCastException);
  QrCodeEncodingOptions q;
  q.Hints().set(EncodeHintType::CHARACTER_SET, 5);
  EXPECT_THROW(q.CharacterSet(), InvalidCastException);
}

// Boolean properties of the specialised classes: false when absent, false is stored.
TEST(EncodingOptions, BooleanPropertiesStoreFalse) {
  QrCodeEncodingOptions qr;
  PDF417EncodingOptions pdf;
  Code128EncodingOptions c128;
  // Binds one boolean property's getter, setter, map and key, so one loop checks all four
  // properties alike.
  struct Row {
    const char* name;
    // A reference into qr, pdf or c128 above; the rows must not outlive those objects.
    EncodeHints& hints;
    EncodeHintType key;
    std::function<bool()> get;
    std::function<void(bool)> set;
  };
  const Row rows[] = {
      {"QR DisableECI", qr.Hints(), EncodeHintType::DISABLE_ECI, [&] { return qr.DisableECI(); },
       [&](bool v) { qr.setDisableECI(v); }},
      {"PDF417 DisableECI", pdf.Hints(), EncodeHintType::DISABLE_ECI, [&] { return pdf.DisableECI(); },
       [&](bool v) { pdf.setDisableECI(v); }},
      {"PDF417 Compact", pdf.Hints(), EncodeHintType::PDF417_COMPACT, [&] { return pdf.Compact(); },
       [&](bool v) { pdf.setCompact(v); }},
      {"Code128 ForceCodesetB", c128.Hints(), EncodeHintType::CODE128_FORCE_CODESET_B,
       [&] { return c128.ForceCodesetB(); }, [&](bool v) { c128.setForceCodesetB(v); }},
  };
  // For each row: false while absent, true after setting true, false after setting false, and the
  // key then still holds a stored false.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(r.get());
    r.set(true);
    EXPECT_TRUE(r.get());
    r.set(false);
    EXPECT_FALSE(r.get());
    ASSERT_TRUE(r.hints.has(r.key));
    EXPECT_FALSE(*r.hints.get<bool>(r.key));
  }
}

TEST(EncodingOptions, CharacterSetNullRemovesEmptyIsStored) {
  QrCodeEncodingOptions qr;
  PDF417EncodingOptions pdf;
  // Both classes are driven through the shared CharacterSetOptionsBase pointer, so the same rules
  // hold for each.
  for (CharacterSetOptionsBase* o : std::initializer_list<CharacterSetOptionsBase*>{&qr, &pdf}) {
    auto get = [&] { return o->CharacterSet(); };
    auto set = [&](std::optional<std::string> v) { o->setCharacterSet(v); };
    EXPECT_EQ(get(), std::nullopt);
    set(std::nullopt);  // removing an absent key is harmless
    EXPECT_FALSE(o->Hints().has(EncodeHintType::CHARACTER_SET));
    set("Shift_JIS");
    EXPECT_EQ(get(), "Shift_JIS");
    set("");
    EXPECT_EQ(get(), "");  // empty text is a value, not null
    set(std::nullopt);
    EXPECT_FALSE(o->Hints().has(EncodeHintType::CHARACTER_SET));
    EXPECT_EQ(get(), std::nullopt);
  }
}

TEST(EncodingOptions, DataMatrixSizesAndOptionalValues) {
  DatamatrixEncodingOptions o;
  // The size properties are shared pointers, null while their keys are absent.
  EXPECT_EQ(o.MinSize(), nullptr);
  EXPECT_EQ(o.MaxSize(), nullptr);
  EXPECT_EQ(o.SymbolShape(), std::nullopt);
  EXPECT_EQ(o.DefaultEncodation(), std::nullopt);

  auto min = std::make_shared<const Dimension>(10, 10);
  o.setMinSize(min);
  o.setMaxSize(std::make_shared<const Dimension>(24, 36));
  // Pointer equality: the getter returns the very object that was set.
  EXPECT_EQ(o.MinSize(), min);  // the very object
  EXPECT_EQ(o.MaxSize()->ToString(), "24x36");
  // Setting null removes only MIN_SIZE; MAX_SIZE stays.
  o.setMinSize(nullptr);
  EXPECT_FALSE(o.Hints().has(EncodeHintType::MIN_SIZE));
  EXPECT_TRUE(o.Hints().has(EncodeHintType::MAX_SIZE));

  o.setSymbolShape(SymbolShapeHint::FORCE_NONE);  // a value equal to the zero member is still stored
  EXPECT_EQ(o.SymbolShape(), SymbolShapeHint::FORCE_NONE);
  o.setSymbolShape(std::nullopt);
  EXPECT_FALSE(o.Hints().has(EncodeHintType::DATA_MATRIX_SHAPE));

  // Zero is stored as a value; only nullopt removes the key.
  o.setDefaultEncodation(0);
  EXPECT_EQ(o.DefaultEncodation(), 0);
  o.setDefaultEncodation(std::nullopt);
  EXPECT_FALSE(o.Hints().has(EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION));
}

TEST(EncodingOptions, AztecErrorCorrectionIsOptionalPercentage) {
  AztecEncodingOptions o;
  EXPECT_EQ(o.ErrorCorrection(), std::nullopt);
  o.setErrorCorrection(33);
  EXPECT_EQ(*o.Hints().get<int>(EncodeHintType::ERROR_CORRECTION), 33);
  o.setErrorCorrection(std::nullopt);
  // Removing the only key leaves the map empty.
  EXPECT_TRUE(o.Hints().empty());
  // No property for the layer count: it reaches the writer only through the map.
  o.Hints().set(EncodeHintType::AZTEC_LAYERS, -2);
  EXPECT_EQ(o.ErrorCorrection(), std::nullopt);
}

TEST(EncodingOptions, QrErrorCorrectionNullRemoves) {
  QrCodeEncodingOptions o;
  // QR error correction is pointer-like: null while absent, and setting null removes the key
  // instead of storing it.
  EXPECT_EQ(o.ErrorCorrection(), nullptr);
  o.setErrorCorrection(nullptr);
  EXPECT_TRUE(o.Hints().empty());
}

TEST(EncodingOptions, PDF417DimensionsStoresNullToo) {
  PDF417EncodingOptions o;
  // Unlike the QR setter, setDimensions stores a null pointer under its key.
  EXPECT_EQ(o.Dimensions(), nullptr);
  auto d = std::make_shared<const Dimensions>(2, 30, 3, 90);
  o.setDimensions(d);
  EXPECT_EQ(o.Dimensions(), d);
  o.setDimensions(nullptr);
  EXPECT_TRUE(o.Hints().has(EncodeHintType::PDF417_DIMENSIONS));  // stored as given
  EXPECT_EQ(o.Dimensions(), nullptr);
}

TEST(EncodingOptions, PDF417CompactionAndErrorCorrection) {
  PDF417EncodingOptions o;
  // AUTO is what an absent key reads as, yet setting AUTO still stores the key.
  EXPECT_EQ(o.Compaction(), Compaction::AUTO);
  o.setCompaction(Compaction::AUTO);
  EXPECT_TRUE(o.Hints().has(EncodeHintType::PDF417_COMPACTION));
  o.setCompaction(Compaction::NUMERIC);
  EXPECT_EQ(o.Compaction(), Compaction::NUMERIC);

  // L2 is the level read while the key is absent.
  EXPECT_EQ(o.ErrorCorrection(), PDF417ErrorCorrectionLevel::L2);
  o.setErrorCorrection(PDF417ErrorCorrectionLevel::L2);
  EXPECT_TRUE(o.Hints().has(EncodeHintType::ERROR_CORRECTION));

  struct Case {
    // Any type can sit in the map; expected is the level the getter derives from it.
    HintValue stored;
    PDF417ErrorCorrectionLevel expected;
  };
  const Case cases[] = {
      {PDF417ErrorCorrectionLevel::L8, PDF417ErrorCorrectionLevel::L8},
      {0, PDF417ErrorCorrectionLevel::L0},
      {5, PDF417ErrorCorrectionLevel::L5},
      {8, PDF417ErrorCorrectionLevel::L8},
      // A number outside L0..L8 is kept as that number, for the PDF417 writer to reject.
      {9, static_cast<PDF417ErrorCorrectionLevel>(9)},
      {std::string("L5"), PDF417ErrorCorrectionLevel::L2},  // other types read as L2, no cast error
      {true, PDF417ErrorCorrectionLevel::L2},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // Each case overwrites the same key, so every read sees only that case's value.
    o.Hints().set(EncodeHintType::ERROR_CORRECTION, cases[i].stored);
    EXPECT_EQ(o.ErrorCorrection(), cases[i].expected);
  }
}

TEST(EncodingOptions, ClassesAreSeparateTypes) {
  // The specialised classes are builders of a hint map, not kinds of EncodingOptions.
  static_assert(!std::is_base_of_v<EncodingOptions, QrCodeEncodingOptions>);
  static_assert(!std::is_base_of_v<EncodingOptions, Code128EncodingOptions>);
  static_assert(std::is_base_of_v<IEncodingOptions, AztecEncodingOptions>);
  static_assert(std::is_default_constructible_v<DatamatrixEncodingOptions>);
  EncodingOptions a;
  a.setWidth(5);
  // The copy gets its own map: changing b's width leaves a at 5.
  EncodingOptions b = a;  // a copy owns its own map
  b.setWidth(6);
  EXPECT_EQ(a.Width(), 5);
}
