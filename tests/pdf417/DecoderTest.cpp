// PDF417 decoding below the detector: the codeword tables, the prime field, error correction
// and the bit-stream parser, fed with codeword arrays built by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "kodrin/core/Errors.h"
#include "kodrin/pdf417/Base900.h"
#include "kodrin/pdf417/PDF417CodewordTable.h"
#include "kodrin/pdf417/PDF417Common.h"
#include "kodrin/pdf417/PDF417ResultMetadata.h"
#include "kodrin/pdf417/decoder/DecodedBitStreamParser.h"
#include "kodrin/pdf417/decoder/ErrorCorrection.h"
#include "kodrin/pdf417/decoder/ModulusGF.h"
#include "kodrin/pdf417/decoder/ModulusPoly.h"
#include "kodrin/pdf417/decoder/PDF417ScanningDecoder.h"
#include "kodrin/pdf417/encoder/PDF417ErrorCorrection.h"
#include "support/ExpectError.h"

namespace Kodrin::PDF417::Internal {
namespace {

// The 8 run lengths of a 17-module pattern, first module first.
std::vector<int> runs(std::uint32_t pattern) {
  std::vector<int> r;
  int previous = -1;
  for (int bit = 16; bit >= 0; bit--) {
    const int b = static_cast<int>((pattern >> bit) & 1u);
    if (b != previous) r.push_back(0);
    r.back()++;
    previous = b;
  }
  return r;
}

TEST(PDF417CodewordTable, EveryPatternIsACodewordOfItsCluster) {
  std::set<std::uint32_t> seen;
  for (int cluster = 0; cluster < 3; cluster++) {
    for (int value = 0; value < 929; value++) {
      const std::uint32_t pattern =
          CODEWORD_PATTERNS[static_cast<std::size_t>(cluster)][static_cast<std::size_t>(value)];
      const auto r = runs(pattern);
      ASSERT_EQ(r.size(), 8u) << "cluster " << cluster * 3 << " value " << value;
      ASSERT_EQ(pattern >> 16, 1u) << "starts with a bar";
      for (int w : r) ASSERT_TRUE(w >= 1 && w <= 6);
      EXPECT_EQ((r[0] - r[2] + r[4] - r[6] + 9) % 9, cluster * 3);
      EXPECT_EQ(PDF417Common::getCodeword(static_cast<int>(pattern)), value);
      seen.insert(pattern);
    }
  }
  EXPECT_EQ(seen.size(), 3u * 929u);
  EXPECT_EQ(PDF417Common::getCodeword(0x1FFFF), PDF417Common::INVALID_CODEWORD);
  EXPECT_EQ(PDF417Common::getCodeword(0), PDF417Common::INVALID_CODEWORD);
}

TEST(ModulusGF, ArithmeticAndMisuse) {
  const ModulusGF& f = ModulusGF::PDF417_GF();
  EXPECT_EQ(f.Size(), 929);
  for (int a = 1; a < 929; a++) {
    ASSERT_EQ(f.exp(f.log(a)), a);
    ASSERT_EQ(f.multiply(a, f.inverse(a)), 1);
  }
  EXPECT_EQ(f.add(928, 2), 1);
  EXPECT_EQ(f.subtract(1, 2), 928);
  EXPECT_EQ(f.multiply(0, 5), 0);
  EXPECT_THROW(f.log(0), ArithmeticException);
  EXPECT_THROW(f.inverse(0), ArithmeticException);
  EXPECT_THROW(f.buildMonomial(-1, 1), ArgumentException);
  EXPECT_TRUE(f.buildMonomial(3, 0).isZero());

  EXPECT_THROW(ModulusPoly(f, {}), ArgumentException);
  const ModulusPoly p(f, {0, 0, 3, 1});  // leading zeros stripped: 3x + 1
  EXPECT_EQ(p.Degree(), 1);
  EXPECT_EQ(p.evaluateAt(0), 1);
  EXPECT_EQ(p.evaluateAt(1), 4);
  EXPECT_EQ(p.evaluateAt(2), 7);
  const ModulusPoly q = p.multiply(p);  // 9x^2 + 6x + 1
  EXPECT_EQ(q.Coefficients(), (std::vector<int>{9, 6, 1}));
  const auto [quotient, remainder] = q.divide(p);
  EXPECT_EQ(quotient.Coefficients(), p.Coefficients());
  EXPECT_TRUE(remainder.isZero());
  EXPECT_TRUE(p.subtract(p).isZero());
  EXPECT_THROW(q.divide(f.Zero()), ArithmeticException);

  const ModulusGF other(7, 3);
  Testing::expectArgumentError([&] { p.add(ModulusPoly(other, {1})); },
                               "ModulusPolys do not have same ModulusGF field");
}

TEST(Base900, ConversionsBothWays) {
  const std::string digits = "1" + std::string(44, '9');
  const auto values = decimalToBase900(digits);
  EXPECT_EQ(values.size(), 15u);
  EXPECT_EQ(base900ToDecimal(values), digits);
  EXPECT_EQ(decimalToBase900("1000"), (std::vector<int>{1, 100}));
  EXPECT_EQ(base900ToDecimal(std::vector<int>{1, 100}), "1000");
  EXPECT_EQ(base900ToDecimal(std::vector<int>{}), "0");
}

// Data codewords with their length descriptor, followed by the error correction of `level`.
std::vector<int> withErrorCorrection(std::vector<int> data, int level) {
  data.insert(data.begin(), static_cast<int>(data.size()) + 1);
  const auto ec = PDF417ErrorCorrection::generateErrorCorrection(data, level);
  data.insert(data.end(), ec.begin(), ec.end());
  return data;
}

std::vector<int> randomTextCodewords(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> value(0, 26 * 30 + 25);  // upper-case letters and spaces
  std::vector<int> data(static_cast<std::size_t>(n));
  for (auto& v : data) {
    v = value(rng);
    if (v % 30 > 26) v -= 3;
    if (v / 30 > 26) v -= 90;
  }
  return data;
}

// Level 0 is the exception: its two codewords could fix one error but leave nothing to check the
// fix, so a level-0 symbol must be read without errors.
TEST(ErrorCorrection, CorrectsUpToHalfTheCodewordsAndRefusesMore) {
  std::mt19937 rng(417);
  for (int level = 0; level <= 8; level++) {
    const int k = 2 << level;
    const int dataCount = std::min(40, 928 - k - 1);
    const auto data = randomTextCodewords(rng, dataCount);
    const auto clean = withErrorCorrection(data, level);
    const auto expected = PDF417ScanningDecoder::decodeCodewords(clean, level, {});
    ASSERT_TRUE(expected) << "level " << level;
    EXPECT_EQ(expected->ErrorsCorrected(), 0);

    for (int errors : {k / 2, k / 2 + 1}) {
      for (int trial = 0; trial < 3; trial++) {
        auto damaged = clean;
        std::vector<std::size_t> positions(damaged.size());
        for (std::size_t i = 0; i < positions.size(); i++) positions[i] = i;
        std::shuffle(positions.begin(), positions.end(), rng);
        for (int e = 0; e < errors; e++) {
          auto& c = damaged[positions[static_cast<std::size_t>(e)]];
          c = (c + 1 + static_cast<int>(rng() % 927)) % 929;
        }
        const auto result = PDF417ScanningDecoder::decodeCodewords(damaged, level, {});
        if (errors <= k / 2 && level > 0) {
          ASSERT_TRUE(result) << "level " << level << " errors " << errors;
          EXPECT_EQ(result->Text(), expected->Text());
          EXPECT_EQ(result->ErrorsCorrected(), errors);
        } else {
          EXPECT_FALSE(result) << "level " << level << ": " << errors << " errors cannot be corrected";
        }
      }
    }
  }
}

// Missing codewords whose positions are known cost one error-correction codeword each, unknown
// errors two; two codewords stay unused as a check. Within that budget the text comes back
// exactly (erasures anywhere, the length descriptor and the error correction included); at or
// beyond the code's full capacity nothing is read, never a wrong text.
TEST(ErrorCorrection, ErasuresCostHalfAnError) {
  std::mt19937 rng(9290);
  constexpr int spare = PDF417ScanningDecoder::ERASURE_CHECK_CODEWORDS;
  struct Mix {
    int erasures;
    int errors;
    bool decodes;
  };
  int decoded = 0;
  for (int level = 1; level <= 8; level++) {
    const int k = 2 << level;
    const auto data = randomTextCodewords(rng, std::min(60, 928 - k - 1));
    const auto clean = withErrorCorrection(data, level);
    const auto expected = PDF417ScanningDecoder::decodeCodewords(clean, level, {});
    ASSERT_TRUE(expected);
    const std::vector<Mix> mixes = {
        {k - spare, 0, true},                      // erasures only, the most the check allows
        {k - spare - 2, 1, true},                  // one unknown error besides
        {(k - spare) / 2, (k - spare) / 4, true},  // half and half
        {k - spare + 1, 0, false},                 // one erasure too many for the check
        {k - 2 * (k / 4) + 2, k / 4, false},       // erasures and errors beyond the capacity
        {k, 0, false},                             // the full capacity: nothing left to check
    };
    for (const Mix& mix : mixes) {
      for (int trial = 0; trial < 3; trial++) {
        auto damaged = clean;
        std::vector<int> positions(damaged.size());
        for (std::size_t i = 0; i < positions.size(); i++) positions[i] = static_cast<int>(i);
        std::shuffle(positions.begin(), positions.end(), rng);
        // An erased cell holds whatever the scanner left there (0), which may even be right.
        const std::vector<int> erasures(positions.begin(), positions.begin() + mix.erasures);
        for (int p : erasures) damaged[static_cast<std::size_t>(p)] = 0;
        for (int e = 0; e < mix.errors; e++) {
          auto& c = damaged[static_cast<std::size_t>(positions[static_cast<std::size_t>(mix.erasures + e)])];
          c = (c + 1 + static_cast<int>(rng() % 927)) % 929;
        }
        const auto result =
            PDF417ScanningDecoder::decodeCodewordsWithErasures(damaged, level, erasures, spare);
        const std::string what = "level " + std::to_string(level) + ", " + std::to_string(mix.erasures) +
                                 " erasures, " + std::to_string(mix.errors) + " errors";
        if (mix.decodes) {
          ASSERT_TRUE(result) << what;
          EXPECT_EQ(result->Text(), expected->Text()) << what;
          EXPECT_EQ(result->ErrorsCorrected(), mix.errors) << what;
          EXPECT_EQ(result->Erasures(), mix.erasures) << what;
          decoded++;
        } else {
          EXPECT_FALSE(result && result->Text() != expected->Text()) << what << ": wrong text";
          EXPECT_FALSE(result) << what;
        }
      }
    }
    // The same erasures given to the errors-only correction are beyond it (more than k / 2).
    auto damaged = clean;
    std::vector<int> erasures;
    for (int i = 0; i < k - spare; i++) {
      erasures.push_back(1 + 2 * i % (static_cast<int>(clean.size()) - 1));
      damaged[static_cast<std::size_t>(erasures.back())] = 0;
    }
    if (k - spare > k / 2) {
      EXPECT_FALSE(PDF417ScanningDecoder::decodeCodewords(damaged, level, erasures)) << "level " << level;
    }
  }
  EXPECT_GT(decoded, 0);
}

// Positions the scanner could never report are refused, not used as indices; a repeated position
// counts once; level 0 has no codeword to spare.
TEST(ErrorCorrection, ErasurePositionsChecked) {
  const auto clean = withErrorCorrection({1, 2, 3, 4, 5}, 2);
  const int n = static_cast<int>(clean.size());
  int corrected = -1;
  for (const std::vector<int>& bad :
       {std::vector<int>{-1}, std::vector<int>{n}, std::vector<int>{3, 1000000}}) {
    auto damaged = clean;
    damaged[3] = 7;
    EXPECT_FALSE(ErrorCorrection().decodeWithErasures(damaged, 8, bad, 2, corrected)) << bad[0];
  }
  auto damaged = clean;
  damaged[3] = 7;
  const std::vector<int> repeated = {3, 3, 3, 3, 3, 3, 3, 3};
  ASSERT_TRUE(ErrorCorrection().decodeWithErasures(damaged, 8, repeated, 2, corrected));
  EXPECT_EQ(damaged, clean);
  EXPECT_EQ(corrected, 0);
  // More codewords than the field has locations for.
  std::vector<int> tooLong(929, 0);
  EXPECT_FALSE(ErrorCorrection().decodeWithErasures(tooLong, 8, std::vector<int>{1}, 2, corrected));
  auto level0 = withErrorCorrection({1, 2, 3}, 0);
  level0[1] = 0;
  EXPECT_FALSE(PDF417ScanningDecoder::decodeCodewordsWithErasures(level0, 0, std::vector<int>{1}, 2));
}

TEST(ErrorCorrection, RefusesCodewordsOutsideTheField) {
  auto codewords = withErrorCorrection({1, 2, 3}, 1);
  int corrected = -1;
  for (int bad : {929, -1, 1000000}) {
    auto damaged = codewords;
    damaged[2] = bad;
    EXPECT_FALSE(ErrorCorrection().decode(damaged, 4, {}, corrected));
    EXPECT_FALSE(PDF417ScanningDecoder::decodeCodewords(damaged, 1, {}));
  }
}

TEST(ScanningDecoder, CodewordCountAndLevelLimits) {
  // A length descriptor of 0 is replaced by the number of codewords before the error correction.
  std::vector<int> zeroDescriptor = {0, 1, 2, 3};
  const auto ec = PDF417ErrorCorrection::generateErrorCorrection(zeroDescriptor, 0);
  zeroDescriptor.insert(zeroDescriptor.end(), ec.begin(), ec.end());
  const auto result = PDF417ScanningDecoder::decodeCodewords(zeroDescriptor, 0, {});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->Text(), "ABACAD");

  // A level whose 1024 error-correction codewords exceed the standard's 512 fails outright.
  EXPECT_FALSE(PDF417ScanningDecoder::decodeCodewords(std::vector<int>(1100, 0), 9, {}));
  // Too many erasures to ever correct.
  const std::vector<int> erasures = {1, 2, 3, 4, 5, 6};
  EXPECT_FALSE(PDF417ScanningDecoder::decodeCodewords(withErrorCorrection({1, 2, 3}, 0), 0, erasures));
  EXPECT_FALSE(PDF417ScanningDecoder::decodeCodewords({}, 0, {}));
}

std::vector<int> base900(const std::string& digits) {
  return decimalToBase900(digits);
}

// The 5 codewords of 6 bytes.
std::vector<int> sixBytes(const std::string& s) {
  std::uint64_t v = 0;
  for (unsigned char c : s) v = (v << 8) | c;
  std::vector<int> out(5);
  for (int i = 4; i >= 0; i--) {
    out[static_cast<std::size_t>(i)] = static_cast<int>(v % 900);
    v /= 900;
  }
  return out;
}

struct StreamCase {
  const char* name;
  std::vector<int> data;  // after the length descriptor
  std::optional<std::string> text;
};

std::vector<int> concat(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(DecodedBitStreamParser, Streams) {
  const std::string digits44 = "01234567890123456789012345678901234567890123";
  const std::vector<StreamCase> cases = {
      {"one codeword, no initial latch", {1}, "AB"},
      {"latch then text", {900, 1}, "AB"},
      {"lower then mixed then punctuation", {27 * 30 + 0, 1 * 30 + 28, 1 * 30 + 25, 0 * 30 + 3}, "ab1;@"},
      {"alpha shift in lower", {27 * 30 + 0, 27 * 30 + 1, 2 * 30 + 29}, "aBc"},
      {"punctuation shift", {29 * 30 + 10, 0 * 30 + 29}, "!A"},
      {"byte shift inside text", {0 * 30 + 1, 913, 0xE9, 2 * 30 + 3}, "AB\u00e9CD"},
      {"901 with 7 codewords: 6 bytes then 2", concat({{901}, sixBytes("ABCDEF"), {'G', 'H'}}), "ABCDEFGH"},
      {"924 whole groups", concat({{924}, sixBytes("abcdef"), sixBytes("\xff\x01\x80xyz")}),
       "abcdef\u00ff\x01\u0080xyz"},
      {"numeric 44 digits", concat({{902}, base900("1" + digits44)}), digits44},
      {"numeric then text latch", concat({{902}, base900("1123"), {900, 1}}), "123AB"},
      {"ECI UTF-8 bytes", {927, 26, 901, 0xC3, 0xA9}, "\u00e9"},
      {"ECI inside text", {1, 927, 26, 913, 0xC3, 913, 0xA9}, "AB\u00e9"},
      {"ECI 7 (ISO-8859-5)", {927, 7, 901, 0xB0}, "\u0410"},
      {"numeric group not starting with 1", {902, 2}, std::nullopt},
      {"numeric run without digits", {902, 900, 1}, "AB"},
      {"15 numeric codewords, then a latch", concat({{902}, base900("1" + digits44), {900, 1}}),
       digits44 + "AB"},
      {"terminator outside a control block", {1, 922}, std::nullopt},
      {"optional field outside a control block", {923, 1}, std::nullopt},
      {"empty text", {900}, std::nullopt},
      {"byte codeword above 255", {901, 300}, std::nullopt},
      {"six bytes above 2^48", concat({{924}, {899, 899, 899, 899, 899}}), std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<int> codewords = c.data;
    codewords.insert(codewords.begin(), static_cast<int>(codewords.size()) + 1);
    const auto result = DecodedBitStreamParser::decode(codewords, "2");
    if (!c.text) {
      EXPECT_FALSE(result) << c.name;
      continue;
    }
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->Text(), c.text) << c.name;
    EXPECT_EQ(result->ECLevel(), "2");
    EXPECT_FALSE(result->RawBytes());
  }
}

TEST(DecodedBitStreamParser, ShiftToByteAtTheEndReadsNothingBeyond) {
  // The descriptor covers the 913, so its byte would lie past the array.
  const std::vector<int> codewords = {3, 1, 913};
  EXPECT_FALSE(DecodedBitStreamParser::decode(codewords, "0"));
}

std::shared_ptr<const PDF417ResultMetadata> metadataOf(const Common::DecoderResult& r) {
  return std::any_cast<std::shared_ptr<const PDF417ResultMetadata>>(r.Other());
}

TEST(DecodedBitStreamParser, MacroControlBlock) {
  // "ABCD", then segment 5, file id "XY", the segment-count field and the terminator.
  const std::vector<int> segment5 = base900("100005");
  std::vector<int> data = concat({{1, 2 * 30 + 3, 928}, segment5, {23 * 30 + 24, 923, 1, 3, 922}});
  data.insert(data.begin(), static_cast<int>(data.size()) + 1);
  auto result = DecodedBitStreamParser::decode(data, "1");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->Text(), "ABCD");
  auto m = metadataOf(*result);
  EXPECT_EQ(m->SegmentIndex(), 5);
  EXPECT_EQ(m->FileId(), "XY");
  EXPECT_EQ(m->OptionalData(), (std::vector<int>{1, 3}));
  EXPECT_TRUE(m->IsLastSegment());

  // Without a control block the metadata holds its defaults.
  result = DecodedBitStreamParser::decode(std::vector<int>{2, 1}, "1");
  ASSERT_TRUE(result);
  m = metadataOf(*result);
  EXPECT_EQ(m->SegmentIndex(), 0);
  EXPECT_FALSE(m->FileId());
  EXPECT_FALSE(m->OptionalData());
  EXPECT_FALSE(m->IsLastSegment());

  // 928 with fewer than two codewords left; a segment index of "1" alone; an unknown codeword
  // among the optional fields.
  for (const auto& bad : {std::vector<int>{3, 1, 928, 1}, concat({{6, 1, 928}, base900("1"), {1, 922}}),
                          concat({{8, 1, 928}, segment5, {1, 923, 905}, {0}})}) {
    std::vector<int> codewords = bad;
    EXPECT_FALSE(DecodedBitStreamParser::decode(codewords, "1"));
  }
}

}  // namespace
}  // namespace Kodrin::PDF417::Internal
