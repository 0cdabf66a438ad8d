// Encoding against published and independently computed check words, and decoding with random
// errors and erasures in every predefined field, up to and beyond the correction capacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "kodrin/common/reedsolomon/GenericGF.h"
#include "kodrin/common/reedsolomon/ReedSolomonDecoder.h"
#include "kodrin/common/reedsolomon/ReedSolomonEncoder.h"
#include "kodrin/core/Errors.h"
#include "support/ExpectError.h"
#include "support/GaloisReference.h"

namespace Kodrin::Common::ReedSolomon {
namespace {

// Each field comes with its primitive polynomial, which the reference encoder needs, and with
// block shapes for the encoder, correction and beyond-capacity tests; the erasure test uses only
// the last shape.
struct FieldCase {
  const char* name;
  const GenericGF& (*get)();
  int primitive;
  // Block shapes typical of the symbologies that use the field: (total words, check words).
  std::vector<std::pair<int, int>> blocks;
};

// A function-local static builds the table on first use, and every test then reads the same
// vector.
const std::vector<FieldCase>& fields() {
  static const std::vector<FieldCase> cases = {
      {"AZTEC_DATA_12", &GenericGF::AZTEC_DATA_12, 0x1069, {{1437, 300}, {200, 41}}},
      {"AZTEC_DATA_10", &GenericGF::AZTEC_DATA_10, 0x409, {{1023, 200}, {70, 13}}},
      {"AZTEC_DATA_6", &GenericGF::AZTEC_DATA_6, 0x43, {{63, 20}, {17, 5}}},
      {"AZTEC_PARAM", &GenericGF::AZTEC_PARAM, 0x13, {{7, 5}, {10, 6}, {15, 4}}},
      {"QR_CODE_FIELD_256", &GenericGF::QR_CODE_FIELD_256, 0x11D, {{26, 10}, {255, 30}, {134, 68}, {5, 2}}},
      {"DATA_MATRIX_FIELD_256", &GenericGF::DATA_MATRIX_FIELD_256, 0x12D, {{8, 5}, {255, 68}, {50, 27}}},
  };
  return cases;
}

// A reference encoder by plain polynomial long division with shift-and-reduce multiplication.
std::vector<int> slowCheckWords(const std::vector<int>& data, int ec, int primitive, int size, int base) {
  // The generator's first root is α^base with α the element 2; multiplying 1 by 2 base times
  // reaches it, so base 1 gives root 2 and base 0 leaves 1.
  int root = 1;
  for (int i = 0; i < base; i++) root = Testing::slowGaloisMultiply(root, 2, primitive, size);
  // g starts as the constant 1 and gains one factor (x + root) per check word; in characteristic 2
  // minus equals plus, so each factor is applied with XOR.
  std::vector<int> g{1};
  for (int i = 0; i < ec; i++) {
    std::vector<int> next(g.size() + 1, 0);
    // Coefficients are stored from the highest degree down, so g[j] stays at next[j] as the x·g
    // part while g[j]·root lands one degree lower, at next[j + 1].
    for (std::size_t j = 0; j < g.size(); j++) {
      next[j] ^= g[j];
      next[j + 1] ^= Testing::slowGaloisMultiply(g[j], root, primitive, size);
    }
    g = next;
    // Each factor uses the next power of α, so the roots are α^base through α^(base + ec - 1).
    root = Testing::slowGaloisMultiply(root, 2, primitive, size);
  }
  std::vector<int> work = data;
  // Appending ec zeros multiplies the data polynomial by x^ec before the division.
  work.resize(data.size() + static_cast<std::size_t>(ec), 0);
  for (std::size_t i = 0; i < data.size(); i++) {
    // g stays monic with g[0] equal to 1, so subtracting factor·g clears work[i] exactly; a zero
    // factor has nothing to subtract.
    const int factor = work[i];
    for (std::size_t j = 0; factor != 0 && j < g.size(); j++)
      work[i + j] ^= Testing::slowGaloisMultiply(g[j], factor, primitive, size);
  }
  // What is left in the last ec positions is the remainder, which forms the check words.
  return std::vector<int>(work.begin() + static_cast<std::ptrdiff_t>(data.size()), work.end());
}

// The first total - ec words are random and the last ec start at zero; encode then writes the
// check words into that tail in place.
std::vector<int> randomCodeword(ReedSolomonEncoder& encoder, int size, int total, int ec, std::mt19937& rng) {
  std::uniform_int_distribution<int> element(0, size - 1);
  std::vector<int> word(static_cast<std::size_t>(total));
  for (int i = 0; i < total - ec; i++) word[static_cast<std::size_t>(i)] = element(rng);
  encoder.encode(word, ec);
  return word;
}

// `count` distinct positions, each given a new value different from the old one.
std::vector<int> corrupt(std::vector<int>& word, int count, int size, std::mt19937& rng) {
  // Shuffling all indices and keeping the first count makes the positions distinct; count must not
  // exceed the word's length.
  std::vector<int> positions(word.size());
  std::iota(positions.begin(), positions.end(), 0);
  std::shuffle(positions.begin(), positions.end(), rng);
  positions.resize(static_cast<std::size_t>(count));
  // XOR with a nonzero value below size always changes the word, and since size is a power of two
  // the result stays in the field: in a field of 8, 5 ^ 3 = 6.
  std::uniform_int_distribution<int> delta(1, size - 1);
  for (int p : positions) word[static_cast<std::size_t>(p)] ^= delta(rng);
  // Positions come back in shuffled order, so a caller can treat the first ones as erasures and
  // the rest as unknown errors.
  return positions;
}

// The field of one case with an encoder and a decoder over it.
struct Codec {
  // field is declared before encoder and decoder, so it is bound before they are built from it;
  // member initialisation follows declaration order, not this list.
  explicit Codec(const FieldCase& c) : field(c.get()), encoder(field), decoder(field) {}
  const GenericGF& field;
  ReedSolomonEncoder encoder;
  ReedSolomonDecoder decoder;
};

// Check words follow from the data words, and encode overwrites the tail whatever it held, so the
// copy stays unchanged exactly when the word is already a codeword.
bool isCodeword(const std::vector<int>& word, int ec, const GenericGF& field) {
  ReedSolomonEncoder encoder(field);
  std::vector<int> copy = word;
  encoder.encode(copy, ec);
  return copy == word;
}

TEST(ReedSolomonEncoderTest, PublishedExamples) {
  // ISO/IEC 18004 annex example: "01234567" as a version 1-M symbol.
  std::vector<int> qr{32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17};
  // The 16 data words get 10 zero slots for encode to fill with check words.
  qr.resize(26, 0);
  ReedSolomonEncoder(GenericGF::QR_CODE_FIELD_256()).encode(qr, 10);
  EXPECT_EQ(std::vector<int>(qr.begin() + 16, qr.end()),
            (std::vector<int>{196, 35, 39, 119, 235, 215, 231, 226, 93, 23}));
  // ISO/IEC 16022 annex example: "123456" in a 10x10 symbol.
  std::vector<int> dm{142, 164, 186, 0, 0, 0, 0, 0};
  // The trailing five zeros are replaced in place, so the whole 8-word block is compared.
  ReedSolomonEncoder(GenericGF::DATA_MATRIX_FIELD_256()).encode(dm, 5);
  EXPECT_EQ(dm, (std::vector<int>{142, 164, 186, 114, 25, 5, 88, 102}));
}

TEST(ReedSolomonEncoderTest, AgreesWithReferenceDivisionInEveryField) {
  std::mt19937 rng(3);
  for (const FieldCase& c : fields()) {
    SCOPED_TRACE(c.name);
    const GenericGF& field = c.get();
    ReedSolomonEncoder encoder(field);  // one encoder: its generator cache is reused across shapes
    for (auto [total, ec] : c.blocks) {
      std::vector<int> word = randomCodeword(encoder, field.Size(), total, ec, rng);
      // Only the data words go to the reference, whose output must equal the check words the
      // encoder wrote.
      std::vector<int> data(word.begin(), word.end() - ec);
      EXPECT_EQ(std::vector<int>(word.end() - ec, word.end()),
                slowCheckWords(data, ec, c.primitive, field.Size(), field.GeneratorBase()))
          << total << "/" << ec;
    }
  }
}

TEST(ReedSolomonEncoderTest, ZeroDataGivesZeroCheckWordsAndGeneratorsHaveTheirRoots) {
  const GenericGF& f = GenericGF::DATA_MATRIX_FIELD_256();
  ReedSolomonEncoder encoder(f);
  std::vector<int> word(20, 99);
  // Eight zero data words with 99 in all 12 check slots: the old tail is discarded and zero data
  // divides to a zero remainder.
  std::fill(word.begin(), word.begin() + 8, 0);
  encoder.encode(word, 12);
  EXPECT_EQ(word, std::vector<int>(20, 0));
  const GenericGFPoly& g = encoder.buildGenerator(7);
  EXPECT_EQ(g.Degree(), 7);
  // Degree 7 means seven roots, α^base through α^(base + 6), each of which must be a zero of g.
  for (int i = 0; i < 7; i++) EXPECT_EQ(g.evaluateAt(f.exp(i + f.GeneratorBase())), 0) << i;
  // The next power, α^(base + 7), must not be a root, so g has no extra factor.
  EXPECT_NE(g.evaluateAt(f.exp(7 + f.GeneratorBase())), 0);
  // A repeated request returns the cached object itself, not a rebuilt equal one.
  EXPECT_EQ(&encoder.buildGenerator(7), &encoder.buildGenerator(7));
}

TEST(ReedSolomonEncoderTest, RefusesBlocksTheFieldCannotEncode) {
  struct Case {
    std::vector<int> word;
    int ec;
    const char* message;
  };
  // ec must be positive and below the word length, every data word must be a field element, and
  // 256 check words are too many for a 256-element field.
  const Case cases[] = {
      {{1, 2, 3, 0}, 0, "No error correction bytes"},
      {{1, 2, 3, 0}, -2, "No error correction bytes"},
      {{0, 0, 0}, 3, "No data bytes provided"},
      {{0, 0, 0}, 4, "No data bytes provided"},
      {{}, 1, "No data bytes provided"},
      {{256, 0, 0}, 2, "Data value lies outside the field"},
      {{-1, 0, 0}, 2, "Data value lies outside the field"},
      {std::vector<int>(300, 0), 256, "Too many error correction bytes for this field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ReedSolomonEncoder encoder(GenericGF::QR_CODE_FIELD_256());
    std::vector<int> word = c.word;
    Testing::expectArgumentError([&] { encoder.encode(word, c.ec); }, c.message);
  }
  // The largest block a 16-element field holds: 15 words, up to 14 of them check words.
  ReedSolomonEncoder small(GenericGF::AZTEC_PARAM());
  std::vector<int> word(15, 0);
  word[0] = 9;
  small.encode(word, 14);
  EXPECT_TRUE(ReedSolomonDecoder(GenericGF::AZTEC_PARAM()).decode(word, 14));
}

TEST(ReedSolomonDecoderTest, CorrectsUpToCapacityInEveryField) {
  std::mt19937 rng(20240601);
  for (const FieldCase& c : fields()) {
    SCOPED_TRACE(c.name);
    auto [field, encoder, decoder] = Codec(c);
    for (auto [total, ec] : c.blocks) {
      SCOPED_TRACE(std::to_string(total) + "/" + std::to_string(ec));
      const int trials = total > 500 ? 3 : 12;
      for (int trial = 0; trial < trials; trial++) {
        const std::vector<int> original = randomCodeword(encoder, field.Size(), total, ec, rng);
        // A codeword decodes unchanged.
        std::vector<int> received = original;
        // correct returns how many errors it fixed, so a clean codeword must report 0 and stay as
        // it was.
        ASSERT_EQ(decoder.correct(received, ec), 0);
        ASSERT_EQ(received, original);
        // Every error count up to the capacity, the capacity itself always among them.
        const int capacity = ec / 2;
        const int errors = trial == 0 ? capacity : std::uniform_int_distribution<int>(1, capacity)(rng);
        corrupt(received, errors, field.Size(), rng);
        ASSERT_EQ(decoder.correct(received, ec), errors);
        ASSERT_EQ(received, original);
      }
    }
  }
}

TEST(ReedSolomonDecoderTest, CorrectsErrorsAndErasuresTogether) {
  std::mt19937 rng(99);
  for (const FieldCase& c : fields()) {
    SCOPED_TRACE(c.name);
    auto [field, encoder, decoder] = Codec(c);
    auto [total, ec] = c.blocks.back();
    // Erasure counts step by ec / 5, at least 1, from 1 up to ec: for {200, 41} that is 1, 9, 17,
    // 25, 33 and 41.
    for (int erasures = 1; erasures <= ec; erasures += std::max(1, ec / 5)) {
      // Each erasure costs one check word and each error two, so the errors use up the rest: 9
      // erasures out of 41 leave room for 16 errors.
      const int errors = (ec - erasures) / 2;
      const std::vector<int> original = randomCodeword(encoder, field.Size(), total, ec, rng);
      std::vector<int> received = original;
      // The first erasures positions become known erasures and the rest remain unknown errors.
      std::vector<int> positions = corrupt(received, erasures + errors, field.Size(), rng);
      std::vector<int> erased(positions.begin(), positions.begin() + erasures);
      // An erasure may also point at a word that happens to be right.
      if (erasures < ec - 2 * errors) erased.push_back(positions.back() == 0 ? 1 : 0);
      // Only success is checked here, not the count, since an erased word may already hold the
      // right value.
      ASSERT_TRUE(decoder.correct(received, ec, erased).has_value())
          << erasures << " erasures, " << errors << " errors";
      ASSERT_EQ(received, original);
    }
  }
}

TEST(ReedSolomonDecoderTest, BeyondCapacityEitherFailsUntouchedOrSettlesOnACodeword) {
  std::mt19937 rng(5);
  // Past the capacity a block may be refused or may converge on a different codeword; both
  // outcomes are tallied over all fields and shapes.
  int rejected = 0, miscorrected = 0;
  for (const FieldCase& c : fields()) {
    SCOPED_TRACE(c.name);
    auto [field, encoder, decoder] = Codec(c);
    for (auto [total, ec] : c.blocks) {
      const int trials = total > 500 ? 2 : 40;
      for (int trial = 0; trial < trials; trial++) {
        const std::vector<int> original = randomCodeword(encoder, field.Size(), total, ec, rng);
        std::vector<int> received = original;
        // From one past capacity up to three more errors than check words, capped at the block
        // length so corrupt has enough positions: {7, 5} draws 3 to 7.
        const int errors = std::uniform_int_distribution<int>(ec / 2 + 1, std::min(total, ec + 3))(rng);
        corrupt(received, errors, field.Size(), rng);
        const std::vector<int> before = received;
        if (decoder.decode(received, ec)) {
          ASSERT_TRUE(isCodeword(received, ec, field)) << "a corrected block must be a codeword";
          // Landing on another valid codeword is allowed and only counted.
          miscorrected += received != original;
        } else {
          ASSERT_EQ(received, before) << "a rejected block is left as it was";
          rejected++;
        }
      }
    }
  }
  // Only the counts are reported: which blocks land on another codeword depends on the data.
  RecordProperty("rejected", rejected);
  RecordProperty("miscorrected", miscorrected);
  // At least one block must be refused across all trials, so a decoder that always reports success
  // fails here.
  EXPECT_GT(rejected, 0);
}

TEST(ReedSolomonDecoderTest, ErrorBeforeTheStartOfAShortenedBlockIsRejected) {
  const GenericGF& field = GenericGF::QR_CODE_FIELD_256();
  ReedSolomonEncoder encoder(field);
  ReedSolomonDecoder decoder(field);
  std::mt19937 rng(1);
  // A codeword of 30 words whose first word is not 0, with that word cut off: the remaining 29
  // words carry one "error" one position before index 0.
  for (int extraErrors : {0, 1}) {
    std::vector<int> longer = randomCodeword(encoder, 256, 30, 8, rng);
    // The first word is forced nonzero and the block re-encoded, so it is again a codeword with
    // that word set.
    longer[0] = longer[0] == 0 ? 1 : longer[0];
    encoder.encode(longer, 8);
    std::vector<int> received(longer.begin() + 1, longer.end());
    // The second pass adds an ordinary in-block error next to the one outside the block, and the
    // block must still be refused.
    if (extraErrors) received[5] ^= 0x40;
    const std::vector<int> before = received;
    EXPECT_FALSE(decoder.decode(received, 8)) << extraErrors;
    EXPECT_EQ(received, before);
  }
}

TEST(ReedSolomonDecoderTest, ArgumentsThatDescribeNoBlockAreRejectedWithoutThrowing) {
  const GenericGF& field = GenericGF::AZTEC_PARAM();
  ReedSolomonDecoder decoder(field);
  std::vector<int> word(7, 0);
  EXPECT_TRUE(decoder.decode(word, 0)) << "without check words every word is accepted";
  // Seven zeros are a codeword for any ec, so 5 check words in 7 words succeed.
  EXPECT_TRUE(decoder.decode(word, 5));
  EXPECT_FALSE(decoder.decode(word, -1));
  EXPECT_FALSE(decoder.decode(word, 8)) << "more check words than words";
  std::vector<int> longWord(40, 0);
  // A 16-element field has 15 nonzero powers, fewer than the 16 roots that 16 check words need.
  EXPECT_FALSE(decoder.decode(longWord, 16)) << "more check words than the field has roots";
  std::vector<int> outside{0, 0, 16, 0, 0, 0, 0};
  // 16 and -1 lie outside 0..15, and decode reports them as failure instead of throwing.
  EXPECT_FALSE(decoder.decode(outside, 5));
  outside[2] = -1;
  EXPECT_FALSE(decoder.decode(outside, 5));
  std::vector<int> empty;
  // An empty block with no check words is accepted.
  EXPECT_TRUE(decoder.decode(empty, 0));
  EXPECT_FALSE(decoder.correct(word, 5, std::vector<int>{7}).has_value()) << "erasure past the end";
  EXPECT_FALSE(decoder.correct(word, 5, std::vector<int>{-1}).has_value());
  EXPECT_FALSE(decoder.correct(word, 2, std::vector<int>{0, 1, 2}).has_value())
      << "more erasures than check words";
  // {1, 1, 1} is one erasure, within 2 check words, and the all-zero word needs no change, so 0
  // comes back.
  EXPECT_EQ(decoder.correct(word, 2, std::vector<int>{1, 1, 1}), 0) << "duplicates count once";
  // Positions a 16-element field cannot address (index 0 of a 20-word block) cannot be erased.
  std::vector<int> twenty(20, 0);
  EXPECT_FALSE(decoder.correct(twenty, 4, std::vector<int>{0}).has_value());
}

TEST(ReedSolomonDecoderTest, CustomFieldWithAHigherGeneratorBase) {
  // Forney's error values need X^-b for a first root α^b; b = 3 exercises b > 1.
  GenericGF field(0x11D, 256, 3);
  ReedSolomonEncoder encoder(field);
  ReedSolomonDecoder decoder(field);
  std::mt19937 rng(8);
  for (int trial = 0; trial < 20; trial++) {
    const std::vector<int> original = randomCodeword(encoder, 256, 60, 16, rng);
    std::vector<int> received = original;
    // 8 errors is exactly the capacity of 16 check words.
    corrupt(received, 8, 256, rng);
    ASSERT_TRUE(decoder.decode(received, 16));
    ASSERT_EQ(received, original);
  }
}

}  // namespace
}  // namespace Kodrin::Common::ReedSolomon
