// Damage: codewords destroyed up to each size's correction capacity decode to the exact text;
// beyond it the decoder fails cleanly (never the text, never an exception). Orientation marks
// tolerate two wrong modules, not three; a damaged mode message is corrected.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "aztec/AztecTestSupport.h"
#include "kodrin/aztec/AztecLayout.h"
#include "kodrin/aztec/encoder/Encoder.h"

namespace Kodrin::Testing {
namespace {

using namespace Aztec::Internal;

// Every module of codeword `index` (in reading order) flipped.
void destroyCodeword(BitMatrix& grid, bool compact, int layers, int index) {
  const int size = codewordSize(layers);
  const int first = totalBitsInLayer(layers, compact) % size + index * size;
  forEachDataModule(compact, layers, [&](int bit, int x, int y) {
    if (bit >= first && bit < first + size) grid.flip(x, y);
  });
}

TEST(AztecDamageTest, UpToCapacityDecodesBeyondFailsCleanly) {
  int beyondRefused = 0;
  int beyondTotal = 0;
  std::mt19937 random(7);
  for (int layers = -4; layers <= 32; layers++) {
    if (layers == 0) continue;
    const bool compact = layers < 0;
    const int l = std::abs(layers);
    const std::string text = "Damage " + std::to_string(layers);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const AztecCode code = Encoder::encode(bytes, 33, layers);
    const int totalWords = totalBitsInLayer(l, compact) / codewordSize(l);
    const int capacity = (totalWords - code.CodeWords) / 2;

    // `capacity` distinct codewords, data and check words alike.
    std::vector<int> order(static_cast<std::size_t>(totalWords));
    for (int i = 0; i < totalWords; i++) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), random);
    BitMatrix damaged = code.Matrix;
    for (int i = 0; i < capacity; i++)
      destroyCodeword(damaged, compact, l, order[static_cast<std::size_t>(i)]);
    AztecDetectorResult atCapacity(std::make_shared<BitMatrix>(damaged), {}, compact, code.CodeWords, l);
    const auto result = Decoder().decode(atCapacity);
    ASSERT_TRUE(result) << "layers " << layers << ", " << capacity << " codewords destroyed";
    EXPECT_EQ(result->Text(), text);
    EXPECT_EQ(result->ErrorsCorrected(), capacity);

    // Half the check words and more besides: beyond what any decoder can correct.
    for (int i = capacity; i < capacity + 2 + capacity / 2 && i < totalWords; i++)
      destroyCodeword(damaged, compact, l, order[static_cast<std::size_t>(i)]);
    AztecDetectorResult beyond(std::make_shared<BitMatrix>(damaged), {}, compact, code.CodeWords, l);
    std::shared_ptr<Common::DecoderResult> beyondResult;
    EXPECT_NO_THROW(beyondResult = Decoder().decode(beyond));
    if (beyondResult) {
      EXPECT_NE(beyondResult->Text(), text) << layers;
    }
    beyondTotal++;
    if (!beyondResult) beyondRefused++;
  }
  std::printf("  beyond capacity: %d of %d sizes refused, the rest decoded to other text\n", beyondRefused,
              beyondTotal);
  EXPECT_GE(beyondRefused, beyondTotal - 2);
}

TEST(AztecDamageTest, OrientationMarksTolerateTwoWrongModules) {
  // A compact ring of four sides of 10 bits, all message bits 0: only the marks are set.
  // Shift 0 expects 0xEE0 in the rotated corner bits.
  const int length = 10;
  auto sidesFor = [&](int cornerBits) {
    // Undo the rotation by one and spread three bits per side: two at its start, one at its end.
    const int unrotated = ((cornerBits << 1) & 0xFFF) | (cornerBits >> 11);
    std::array<int, 4> sides{};
    for (int i = 0; i < 4; i++) {
      const int t = (unrotated >> (3 * (3 - i))) & 7;
      sides[static_cast<std::size_t>(i)] = ((t >> 1) << (length - 2)) | (t & 1);
    }
    return sides;
  };
  for (int shift = 0; shift < 4; shift++) {
    const int expected = Detector::EXPECTED_CORNER_BITS[static_cast<std::size_t>(shift)];
    EXPECT_EQ(Detector::getRotation(sidesFor(expected), length), shift);
    EXPECT_EQ(Detector::getRotation(sidesFor(expected ^ 0x001), length), shift);
    EXPECT_EQ(Detector::getRotation(sidesFor(expected ^ 0x801), length), shift);
    EXPECT_FALSE(Detector::getRotation(sidesFor(expected ^ 0x811), length));
  }
}

TEST(AztecDamageTest, ModeMessageCorrected) {
  for (const bool compact : {true, false}) {
    const BitArray message = Encoder::generateModeMessage(compact, compact ? 3 : 20, compact ? 40 : 900);
    std::int64_t data = 0;
    for (int i = 0; i < message.Size(); i++) data = data * 2 + (message.get(i) ? 1 : 0);
    const int expected = compact ? ((2 << 6) | 39) : ((19 << 11) | 899);
    // Check words correct up to (n - k) / 2 four-bit words: two compact, three full.
    const std::int64_t twoWords = (std::int64_t{0xF} << 4) | (std::int64_t{0x5} << 16);
    EXPECT_EQ(Detector::getCorrectedParameterData(data ^ twoWords, compact), expected);
    const std::int64_t fourWords = twoWords | (std::int64_t{0x3} << 8) | (std::int64_t{0x9} << 24);
    const auto wrong = Detector::getCorrectedParameterData(data ^ fourWords, compact);
    EXPECT_NE(wrong, std::optional<int>(expected));
  }
}

TEST(AztecDamageTest, DamagedPrintedSymbolReads) {
  // zint's symbol with a blot over a corner of the data: the reader corrects it.
  const BitMatrix grid = zintAztec(fillText(false, 6), {"--vers=10"});
  GreyImage image = renderMatrix(grid, 4, 4);
  for (int y = 16; y < 16 + 5 * 4; y++)
    for (int x = 16; x < 16 + 5 * 4; x++) image.pixels[static_cast<std::size_t>(y * image.width + x)] = 0;
  EXPECT_EQ(readAztec(image), fillText(false, 6));
}

}  // namespace
}  // namespace Kodrin::Testing
