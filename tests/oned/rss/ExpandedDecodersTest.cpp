// RSS Expanded payload decoding below the reader: the encodation methods on hand-built bit
// strings, the general-purpose field's edge cases and the AI splitting.
#include <gtest/gtest.h>

#include <random>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/rss/expanded/decoders/AbstractExpandedDecoder.h"
#include "kodrin/oned/rss/expanded/decoders/FieldParser.h"

using namespace Kodrin;
using namespace Kodrin::OneD::RSS::Expanded::Decoders;

namespace {

// A payload from groups of '0'/'1' (spaces ignored) and numbers appended as fixed-width fields.
class Bits {
 public:
  Bits& operator()(const std::string& pattern) {
    for (char c : pattern)
      if (c == '0' || c == '1') bits_.push_back(c == '1');
    return *this;
  }
  Bits& operator()(int value, int width) {
    for (int i = width - 1; i >= 0; --i) bits_.push_back(((value >> i) & 1) != 0);
    return *this;
  }
  BitArray array() const {
    BitArray a(static_cast<int>(bits_.size()));
    for (std::size_t i = 0; i < bits_.size(); ++i)
      if (bits_[i]) a.set(static_cast<int>(i));
    return a;
  }
  std::size_t size() const { return bits_.size(); }

 private:
  std::vector<bool> bits_;
};

std::optional<std::string> decode(const Bits& bits) {
  const BitArray array = bits.array();
  return AbstractExpandedDecoder::createDecoder(array)->parseInformation();
}

// The twelve digits 889876543210 after the implied 9: GTIN 98898765432106.
Bits& gtin(Bits& b) {
  return b(889, 10)(876, 10)(543, 10)(210, 10);
}

}  // namespace

TEST(ExpandedDecodersTest, WeightMethods) {
  struct Case {
    const char* name;
    std::string header;
    int weight, weightBits;
    std::optional<int> date;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"3103", "0 0100", 1750, 15, std::nullopt, "(01)98898765432106(3103)001750"},
      {"3202 below 10000", "0 0101", 9999, 15, std::nullopt, "(01)98898765432106(3202)009999"},
      {"3203 from 10000 up", "0 0101", 12345, 15, std::nullopt, "(01)98898765432106(3203)002345"},
      {"310x with a date", "0 0111000", 101750, 20, 10 * 384 + 2 * 32 + 12,
       "(01)98898765432106(3101)001750(11)100312"},
      {"320x, expiry date", "0 0111111", 201750, 20, 99 * 384 + 11 * 32 + 31,
       "(01)98898765432106(3202)001750(17)991231"},
      {"38400 is no date", "0 0111010", 301750, 20, 38400, "(01)98898765432106(3103)001750"},
      {"a date past 99-12-31 is none", "0 0111010", 301750, 20, 38401, std::nullopt},
      {"a weight digit above 9 is no AI", "0 0111000", 1000000, 20, 38400, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bits b;
    b(c.header);
    gtin(b)(c.weight, c.weightBits);
    if (c.date) b(*c.date, 16);
    EXPECT_EQ(decode(b), c.expected);
  }
}

TEST(ExpandedDecodersTest, PayloadSizesOfEachMethod) {
  // The fixed-size methods take exactly their size; one character more or less is no symbol.
  for (int size : {48, 72}) {
    Bits b;
    b("0 0100");
    gtin(b);
    if (size == 48)
      b("000");
    else
      b(1750, 15)(0, 12);
    EXPECT_EQ(decode(b), std::nullopt) << size;
  }
  // Methods with a general-purpose part need room for their fixed fields first: a GTIN alone is
  // too short for (392x), (393x) or the first digit plus GTIN of the "(01) and other AIs" method.
  Bits otherShort;
  otherShort("0 1 00")(0, 32);  // 36 bits
  EXPECT_EQ(decode(otherShort), std::nullopt);
  for (const char* header : {"0 01100 00", "0 01101 00"}) {
    Bits b;
    b(header);
    gtin(b);  // 48 bits: no price digit
    EXPECT_EQ(decode(b), std::nullopt) << header;
  }
  // A compressed block above 999 would make a GTIN of 15 digits.
  Bits tooBig;
  tooBig("0 0100")(1000, 10)(876, 10)(543, 10)(210, 10)(1750, 15);
  EXPECT_EQ(decode(tooBig), std::nullopt);
}

TEST(ExpandedDecodersTest, PricesAndOtherAIs) {
  // (3922) then the general-purpose digits 795 in numeric pairs: (7,9) then (5, FNC1).
  Bits p2;
  p2("0 01100 00");
  gtin(p2)(2, 2)(11 * 7 + 9 + 8, 7)(11 * 5 + 10 + 8, 7);
  EXPECT_EQ(decode(p2), "(01)98898765432106(3922)795");

  Bits currency;
  currency("0 01101 00");
  gtin(currency)(2, 2)(978, 10)(11 * 7 + 9 + 8, 7)(11 * 5 + 10 + 8, 7)(0, 1);
  EXPECT_EQ(decode(currency), "(01)98898765432106(3932)978795");

  // (01) with its first digit, then (10)12 FNC1 (11)991231: the FNC1 shares a pair with the 1 that
  // begins the next field, which carries over.
  Bits other;
  other("0 1 00")(0, 4)(889, 10)(876, 10)(543, 10)(210, 10);
  for (auto [d1, d2] :
       std::vector<std::pair<int, int>>{{1, 0}, {1, 2}, {10, 1}, {1, 9}, {9, 1}, {2, 3}, {1, 10}})
    other(11 * d1 + d2 + 8, 7);
  other(0, static_cast<int>((12 - other.size() % 12) % 12));
  EXPECT_EQ(decode(other), "(01)08898765432103(10)12(11)991231");
}

TEST(ExpandedDecodersTest, GeneralPurposeEncodations) {
  // Any AIs: numeric "10", latch to alphanumeric, "A-1", FNC1.
  Bits alpha;
  alpha("00000")(11 * 1 + 0 + 8, 7)("0000");
  alpha(32 + 0, 6)(60, 6)(5 + 1, 5)(15, 5);
  alpha(0, static_cast<int>((12 - alpha.size() % 12) % 12));
  EXPECT_EQ(decode(alpha), "(10)A-1");

  // Alphanumeric to ISO/IEC 646 ("00100"): lower case and punctuation.
  Bits iso;
  iso("00000")(11 * 2 + 1 + 8, 7)("0000")("00100");
  iso(90 + ('a' - 97), 7)(232, 8)(252, 8)('Z' - 1, 7);
  iso(15, 5);
  iso(0, static_cast<int>((12 - iso.size() % 12) % 12));
  EXPECT_EQ(decode(iso), "(21)a! Z");
}

TEST(ExpandedDecodersTest, ShortNumericFormAtTheEnd) {
  // Fewer than seven bits left: four bits hold one digit (value - 1) and an implied FNC1. A value
  // that would be 10 or more is no digit.
  for (int value : {10, 11, 12, 15}) {
    Bits b;
    b("00000")(11 * 1 + 0 + 8, 7)(11 * 2 + 3 + 8, 7)(value, 4)("0");
    SCOPED_TRACE(value);
    if (value - 1 > 9) {
      EXPECT_THROW(decode(b), FormatException);
    } else {
      EXPECT_EQ(decode(b), "(10)239");
    }
  }
}

TEST(ExpandedDecodersTest, RandomPayloadsNeverReadPastTheirEnd) {
  // Every size from one to 22 characters, random content: decoding ends in text, no text, or a
  // format error; never an index error (the latches and "still" tests check the bits left).
  std::mt19937 rng(7);
  for (int chars = 1; chars <= 22; ++chars) {
    for (int trial = 0; trial < 300; ++trial) {
      BitArray payload(12 * chars);
      for (int i = 0; i < payload.Size(); ++i)
        if (rng() & 1) payload.set(i);
      try {
        auto decoder = AbstractExpandedDecoder::createDecoder(payload);
        (void)decoder->parseInformation();
      } catch (const FormatException&) {
      } catch (const IndexOutOfRangeException&) {
        ADD_FAILURE() << payload.ToString();
      }
    }
  }
}

TEST(ExpandedDecodersTest, FieldParser) {
  EXPECT_EQ(FieldParser::tableSize(), 122);
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"", std::nullopt},
      {"0", std::nullopt},
      {"0112345678901234", "(01)12345678901234"},
      {"011234567890123", std::nullopt},  // a fixed-length field cut short
      {"0112345678901234"
       "10ABC",
       "(01)12345678901234(10)ABC"},
      {"3103001750", "(3103)001750"},
      {"8020XYZ", "(8020)XYZ"},
      {"4231234", "(423)1234"},
      {"90" + std::string(31, 'X'), "(90)" + std::string(30, 'X')},  // the rest starts with no AI
      {"0112345678901234"
       "2551234",
       "(01)12345678901234"},  // 255 is not in the table
  };
  for (const auto& [raw, expected] : cases)
    EXPECT_EQ(FieldParser::parseFieldsInGeneralPurpose(raw), expected) << raw;

  // The reader's split keeps what the table cannot place.
  EXPECT_EQ(FieldParser::parseFieldsKeepingRest("0112345678901234"
                                                "2551234"),
            "(01)12345678901234"
            "2551234");
  EXPECT_EQ(FieldParser::parseFieldsKeepingRest("2555412345000013"), "2555412345000013");
  EXPECT_EQ(FieldParser::parseFieldsKeepingRest("011234"), "011234");
  EXPECT_EQ(FieldParser::parseFieldsKeepingRest("10ABC"), "(10)ABC");
}
