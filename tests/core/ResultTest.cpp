// Result: the text-or-bytes rule, timestamps, metadata adoption and merging, point
// accumulation, text form; and the public numeric values of the format and key enumerations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/core/Clock.h"
#include "kodrin/core/Errors.h"
#include "kodrin/core/Result.h"

using namespace Kodrin;

namespace {

// Installs a tick source that returns the given value for as long as this object lives, and passes
// nullptr to setTickSource when it is destroyed. A test that checks Timestamp must create one
// before it constructs the Result.
struct FixedClock {
  explicit FixedClock(std::int64_t ticks) {
    // The lambda captures ticks by value, so the source stays valid after the constructor returns.
    setTickSource([ticks] { return ticks; });
  }
  ~FixedClock() { setTickSource(nullptr); }
};

}  // namespace

// Only the absence of both text and bytes is rejected. An empty string or an empty vector counts
// as present, as the two EXPECT_NO_THROW lines show.
TEST(Result, NeedsTextOrBytes) {
  try {
    Result r(std::nullopt, std::nullopt, std::nullopt, BarcodeFormat::QR_CODE);
    FAIL() << "expected ArgumentException";
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Text and bytes are null");
  }
  EXPECT_NO_THROW(Result("", std::nullopt, std::nullopt, BarcodeFormat::QR_CODE));
  EXPECT_NO_THROW(Result(std::nullopt, std::vector<std::uint8_t>{}, std::nullopt, BarcodeFormat::QR_CODE));
}

// With no timestamp argument the Result reads the tick source, so it stamps 638000000000000000
// from the fixed clock. A fifth argument such as 42 is stored as given instead. Metadata starts as
// null, not as an empty map.
TEST(Result, StoresItsValuesAndStampsTheClock) {
  FixedClock clock(638000000000000000LL);
  Result r("hello", std::vector<std::uint8_t>{1, 2}, ResultPoints{ResultPoint(1, 2)},
           BarcodeFormat::CODE_128);
  EXPECT_EQ(r.Text(), "hello");
  EXPECT_EQ(r.RawBytes()->size(), 2u);
  EXPECT_EQ(r.ResultPoints()->size(), 1u);
  EXPECT_EQ(r.BarcodeFormat(), BarcodeFormat::CODE_128);
  EXPECT_EQ(r.Timestamp(), 638000000000000000LL);
  EXPECT_EQ(r.ResultMetadata(), nullptr);
  Result explicitTime("x", std::nullopt, std::nullopt, BarcodeFormat::AZTEC, 42);
  EXPECT_EQ(explicitTime.Timestamp(), 42);
}

// The first putMetadata creates the map. A second write to the same key replaces the value rather
// than adding an entry.
TEST(Result, PutMetadataCreatesAndReplaces) {
  Result r("x", std::nullopt, std::nullopt, BarcodeFormat::QR_CODE);
  r.putMetadata(ResultMetadataType::ORIENTATION, 90);
  ASSERT_NE(r.ResultMetadata(), nullptr);
  r.putMetadata(ResultMetadataType::ORIENTATION, 180);
  r.putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, std::string("M"));
  // There are two keys, not three: ORIENTATION was overwritten from 90 to 180, and
  // ERROR_CORRECTION_LEVEL is new.
  EXPECT_EQ(r.ResultMetadata()->size(), 2u);
  EXPECT_EQ(std::get<int>(r.ResultMetadata()->at(ResultMetadataType::ORIENTATION)), 180);
}

// putAllMetadata has three behaviours: a null argument does nothing, a Result without a map adopts
// the caller's shared map, and a Result that already has a map merges the argument into it.
TEST(Result, PutAllMetadataAdoptsTheCallersMap) {
  Result r("x", std::nullopt, std::nullopt, BarcodeFormat::QR_CODE);
  r.putAllMetadata(nullptr);
  EXPECT_EQ(r.ResultMetadata(), nullptr);

  auto callers = std::make_shared<ResultMetadata>();
  (*callers)[ResultMetadataType::ISSUE_NUMBER] = 3;
  // The map is adopted here because r still had no map after the null call.
  r.putAllMetadata(callers);
  EXPECT_EQ(r.ResultMetadata(), callers);  // the very object, not a copy
  r.putMetadata(ResultMetadataType::SUGGESTED_PRICE, std::string("1.99"));
  EXPECT_EQ(callers->size(), 2u);  // later writes land in the caller's map
  r.putAllMetadata(callers);       // merging a map into itself changes nothing
  EXPECT_EQ(callers->size(), 2u);

  // A second map is merged entry by entry, replacing equal keys, and is not adopted.
  auto more = std::make_shared<ResultMetadata>();
  (*more)[ResultMetadataType::ISSUE_NUMBER] = 4;
  (*more)[ResultMetadataType::POSSIBLE_COUNTRY] = std::string("FR");
  // ISSUE_NUMBER is overwritten from 3 to 4 and POSSIBLE_COUNTRY is added, so callers grows from 2
  // to 3 entries. The source map keeps its own 2.
  r.putAllMetadata(more);
  EXPECT_EQ(r.ResultMetadata(), callers);
  EXPECT_EQ(callers->size(), 3u);
  EXPECT_EQ(std::get<int>(callers->at(ResultMetadataType::ISSUE_NUMBER)), 4);
  EXPECT_EQ(more->size(), 2u);
}

namespace {
// These are two sibling record types. metadata<T> must hand back a stored record only when it
// really is a T, so OtherRecord must not match a SizeRecord.
struct SizeRecord final : SymbologyMetadata {
  int size = 0;
};
struct OtherRecord final : SymbologyMetadata {};
}  // namespace

// metadata<T> returns a pointer to the stored value when the key exists and holds a T, and nullptr
// otherwise.
TEST(Result, TypedMetadataLookup) {
  Result r("x", std::nullopt, std::nullopt, BarcodeFormat::QR_CODE);
  EXPECT_EQ(r.metadata<int>(ResultMetadataType::ORIENTATION), nullptr);  // no map at all

  r.putMetadata(ResultMetadataType::ORIENTATION, 270);
  r.putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, std::string("H"));
  auto record = std::make_shared<SizeRecord>();
  record->size = 19;
  r.putMetadata(ResultMetadataType::AZTEC_EXTRA_METADATA, record);
  // The key is present, but the record pointer stored under it is null.
  r.putMetadata(ResultMetadataType::PDF417_EXTRA_METADATA, std::shared_ptr<const SymbologyMetadata>());

  ASSERT_NE(r.metadata<int>(ResultMetadataType::ORIENTATION), nullptr);
  EXPECT_EQ(*r.metadata<int>(ResultMetadataType::ORIENTATION), 270);
  EXPECT_EQ(*r.metadata<std::string>(ResultMetadataType::ERROR_CORRECTION_LEVEL), "H");
  // A record comes back as its own type, the very object stored.
  EXPECT_EQ(r.metadata<SizeRecord>(ResultMetadataType::AZTEC_EXTRA_METADATA), record.get());

  // Absent keys, values of another type, another record type and a null record: nullptr.
  EXPECT_EQ(r.metadata<int>(ResultMetadataType::ISSUE_NUMBER), nullptr);
  // The key holds an int (270), so asking for a string gives nullptr rather than a conversion.
  EXPECT_EQ(r.metadata<std::string>(ResultMetadataType::ORIENTATION), nullptr);
  EXPECT_EQ(r.metadata<int>(ResultMetadataType::AZTEC_EXTRA_METADATA), nullptr);
  // Asking for a record type against a plain int value also gives nullptr.
  EXPECT_EQ(r.metadata<SizeRecord>(ResultMetadataType::ORIENTATION), nullptr);
  EXPECT_EQ(r.metadata<OtherRecord>(ResultMetadataType::AZTEC_EXTRA_METADATA), nullptr);
  // A present key whose stored record is null still reads as nullptr.
  EXPECT_EQ(r.metadata<SizeRecord>(ResultMetadataType::PDF417_EXTRA_METADATA), nullptr);
}

// addResultPoints ignores nullopt. When the Result has no list, the given list becomes its list,
// even if empty. When a list exists, the new points are appended in order.
TEST(Result, AddResultPoints) {
  Result none("x", std::nullopt, std::nullopt, BarcodeFormat::QR_CODE);
  none.addResultPoints(std::nullopt);
  EXPECT_FALSE(none.ResultPoints());
  none.addResultPoints(ResultPoints{});
  ASSERT_TRUE(none.ResultPoints());  // a null list becomes the given one, even when empty
  EXPECT_TRUE(none.ResultPoints()->empty());

  Result r("x", std::nullopt, ResultPoints{ResultPoint(1, 1), ResultPoint(2, 2)}, BarcodeFormat::QR_CODE);
  r.addResultPoints(ResultPoints{});
  r.addResultPoints(std::nullopt);
  EXPECT_EQ(r.ResultPoints()->size(), 2u);
  r.addResultPoints(ResultPoints{ResultPoint(3, 3)});
  // The points are appended after the existing two, with the original order kept.
  EXPECT_EQ(*r.ResultPoints(), (ResultPoints{ResultPoint(1, 1), ResultPoint(2, 2), ResultPoint(3, 3)}));
}

// ToString prefers the text whenever it is present, even alongside bytes. Otherwise it shows the
// byte count, and 0 once the bytes are removed. An empty text prints as "", not as a byte count.
TEST(Result, ToString) {
  Result text("abc", std::vector<std::uint8_t>{1}, std::nullopt, BarcodeFormat::QR_CODE);
  EXPECT_EQ(text.ToString(), "abc");
  Result bytes(std::nullopt, std::vector<std::uint8_t>(7), std::nullopt, BarcodeFormat::QR_CODE);
  EXPECT_EQ(bytes.ToString(), "[7 bytes]");
  bytes.setRawBytes(std::nullopt);  // both absent after construction: no failure
  EXPECT_EQ(bytes.ToString(), "[0 bytes]");
  Result empty("", std::nullopt, std::nullopt, BarcodeFormat::QR_CODE);
  EXPECT_EQ(empty.ToString(), "");
}

// These checks pin the public numeric values of the enumerations, so any renumbering shows up
// here.
TEST(Result, PublicEnumerationValues) {
  EXPECT_EQ(static_cast<int>(BarcodeFormat::All_1D), 61918);
  const BarcodeFormat inAll1D[] = {
      BarcodeFormat::CODABAR,      BarcodeFormat::CODE_39, BarcodeFormat::CODE_93, BarcodeFormat::CODE_128,
      BarcodeFormat::EAN_8,        BarcodeFormat::EAN_13,  BarcodeFormat::ITF,     BarcodeFormat::RSS_14,
      BarcodeFormat::RSS_EXPANDED, BarcodeFormat::UPC_A,   BarcodeFormat::UPC_E};
  int sum = 0;
  // The flags are combined with OR rather than added. Equality with All_1D then shows that these
  // eleven flags together set exactly the bits of All_1D.
  for (BarcodeFormat f : inAll1D) sum |= static_cast<int>(f);
  EXPECT_EQ(sum, 61918);
  EXPECT_EQ(static_cast<int>(BarcodeFormat::MSI), 131072);
  // MSI and the extension flag share no bit with All_1D, so they stay outside the 1D group.
  EXPECT_EQ(static_cast<int>(BarcodeFormat::MSI) & 61918, 0);
  EXPECT_EQ(static_cast<int>(BarcodeFormat::PLESSEY), 262144);
  EXPECT_EQ(static_cast<int>(BarcodeFormat::UPC_EAN_EXTENSION) & 61918, 0);
  EXPECT_EQ(static_cast<int>(ResultMetadataType::AZTEC_EXTRA_METADATA), 11);
  EXPECT_EQ(static_cast<int>(DecodeHintType::ALLOWED_EAN_EXTENSIONS), 14);
  EXPECT_EQ(static_cast<int>(EncodeHintType::AZTEC_LAYERS), 15);
}
