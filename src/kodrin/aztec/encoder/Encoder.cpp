// Aztec symbol construction: size choice, stuffing, check words and drawing.
#include "kodrin/aztec/encoder/Encoder.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "kodrin/aztec/AztecLayout.h"
#include "kodrin/aztec/encoder/HighLevelEncoder.h"
#include "kodrin/common/reedsolomon/ReedSolomonEncoder.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::Aztec::Internal {

namespace {

// Every byte costs at least 2.5 bits (a PUNCT pair in 5), so a longer text cannot fit the
// largest symbol; refusing it first bounds the search and its token chains.
constexpr std::size_t MAX_INPUT_BYTES =
    static_cast<std::size_t>(totalBitsInLayer(MAX_LAYERS_FULL, false)) * 2 / 5;

std::vector<int> bitsToWords(const BitArray& stuffedBits, int wordSize, int totalWords) {
  std::vector<int> message(static_cast<std::size_t>(totalWords));
  const int n = stuffedBits.Size() / wordSize;
  for (int i = 0; i < n; i++) {
    int value = 0;
    for (int j = 0; j < wordSize; j++)
      value |= stuffedBits.get(i * wordSize + j) ? (1 << (wordSize - j - 1)) : 0;
    message[static_cast<std::size_t>(i)] = value;
  }
  return message;
}

// The data words followed by their Reed-Solomon check words, filling totalBits after a start pad
// of totalBits % wordSize zero bits.
BitArray generateCheckWords(const BitArray& bitArray, int totalBits, int wordSize) {
  if (bitArray.Size() % wordSize != 0)
    throw InvalidOperationException("size of bit array is not a multiple of the word size");
  const int messageSizeInWords = bitArray.Size() / wordSize;
  const int totalWords = totalBits / wordSize;
  std::vector<int> messageWords = bitsToWords(bitArray, wordSize, totalWords);
  Common::ReedSolomon::ReedSolomonEncoder rs(fieldForWordSize(wordSize));
  rs.encode(messageWords, totalWords - messageSizeInWords);
  BitArray messageBits;
  messageBits.appendBits(0, totalBits % wordSize);
  for (int word : messageWords) messageBits.appendBits(static_cast<std::uint32_t>(word), wordSize);
  return messageBits;
}

void drawBullsEye(BitMatrix& matrix, int center, int size) {
  for (int i = 0; i < size; i += 2) {
    for (int j = center - i; j <= center + i; j++) {
      matrix.set(j, center - i);
      matrix.set(j, center + i);
      matrix.set(center - i, j);
      matrix.set(center + i, j);
    }
  }
  // The orientation marks: three modules at the upper left, two at the upper right, one at the
  // lower right.
  matrix.set(center - size, center - size);
  matrix.set(center - size + 1, center - size);
  matrix.set(center - size, center - size + 1);
  matrix.set(center + size, center - size);
  matrix.set(center + size, center - size + 1);
  matrix.set(center + size, center + size - 1);
}

void drawModeMessage(BitMatrix& matrix, bool compact, int matrixSize, const BitArray& modeMessage) {
  const int center = matrixSize / 2;
  if (compact) {
    for (int i = 0; i < 7; i++) {
      const int offset = center - 3 + i;
      if (modeMessage.get(i)) matrix.set(offset, center - 5);
      if (modeMessage.get(i + 7)) matrix.set(center + 5, offset);
      if (modeMessage.get(20 - i)) matrix.set(offset, center + 5);
      if (modeMessage.get(27 - i)) matrix.set(center - 5, offset);
    }
  } else {
    for (int i = 0; i < 10; i++) {
      const int offset = center - 5 + i + i / 5;  // skips the reference line through the centre
      if (modeMessage.get(i)) matrix.set(offset, center - 7);
      if (modeMessage.get(i + 10)) matrix.set(center + 7, offset);
      if (modeMessage.get(29 - i)) matrix.set(offset, center + 7);
      if (modeMessage.get(39 - i)) matrix.set(center - 7, offset);
    }
  }
}

// ECI n as FLG(n) after a punctuation shift from UPPER: P/S, FLG, the digit count, the digits.
BitArray eciPrefix(int eci) {
  const std::string digits = std::to_string(eci);
  BitArray bits;
  bits.appendBits(0, 5);  // P/S
  bits.appendBits(0, 5);  // FLG(n)
  bits.appendBits(static_cast<std::uint32_t>(digits.size()), 3);
  for (char d : digits) bits.appendBits(static_cast<std::uint32_t>(d - '0' + 2), 4);
  return bits;
}

}  // namespace

int Encoder::TotalBitsInLayer(int layers, bool compact) {
  return totalBitsInLayer(layers, compact);
}

AztecCode Encoder::encode(std::span<const std::uint8_t> data, int minECCPercent, int userSpecifiedLayers,
                          int eci) {
  if (minECCPercent < 0 || minECCPercent > MAX_EC_PERCENT)
    throw ArgumentException("ERROR_CORRECTION must be a percentage from 0 to " +
                                std::to_string(MAX_EC_PERCENT) + ", got " + std::to_string(minECCPercent),
                            "ERROR_CORRECTION");
  // Checked before any absolute value is taken: -INT_MIN does not exist.
  if (userSpecifiedLayers < -MAX_NB_BITS_COMPACT || userSpecifiedLayers > MAX_NB_BITS)
    throw ArgumentException("Illegal value " + std::to_string(userSpecifiedLayers) + " for layers");
  if (data.size() > MAX_INPUT_BYTES) throw ArgumentException("Data too large for an Aztec code");

  // High-level encoding.
  BitArray bits;
  if (eci >= 0) bits.appendBitArray(eciPrefix(eci));
  bits.appendBitArray(HighLevelEncoder(data).encode());

  // The stuffed data and the check words it asks for must fit the symbol's layers.
  const std::int64_t eccBits = std::int64_t{bits.Size()} * minECCPercent / 100 + 11;
  const std::int64_t totalSizeBits = bits.Size() + eccBits;
  bool compact = false;
  int layers = 0;
  int totalBits = 0;
  int wordSize = 0;
  BitArray stuffedBits;
  if (userSpecifiedLayers != 0) {
    compact = userSpecifiedLayers < 0;
    layers = std::abs(userSpecifiedLayers);
    totalBits = totalBitsInLayer(layers, compact);
    wordSize = WORD_SIZE[static_cast<std::size_t>(layers)];
    const int usableBitsInLayers = totalBits - totalBits % wordSize;
    stuffedBits = stuffBits(bits, wordSize);
    if (stuffedBits.Size() + eccBits > usableBitsInLayers)
      throw ArgumentException("Data to large for user specified layer");
    if (compact && stuffedBits.Size() > wordSize * 64) {
      // A compact mode message counts at most 64 data words.
      throw ArgumentException("Data to large for user specified layer");
    }
  } else {
    // Compact 1-4, then full range 4-32: full symbols of 1-3 layers are never chosen here.
    for (int i = 0;; i++) {
      if (i > MAX_NB_BITS) throw ArgumentException("Data too large for an Aztec code");
      compact = i <= 3;
      layers = compact ? i + 1 : i;
      totalBits = totalBitsInLayer(layers, compact);
      if (totalSizeBits > totalBits) continue;
      if (wordSize != WORD_SIZE[static_cast<std::size_t>(layers)]) {
        wordSize = WORD_SIZE[static_cast<std::size_t>(layers)];
        stuffedBits = stuffBits(bits, wordSize);
      }
      const int usableBitsInLayers = totalBits - totalBits % wordSize;
      if (compact && stuffedBits.Size() > wordSize * 64) continue;
      if (stuffedBits.Size() + eccBits <= usableBitsInLayers) break;
    }
  }
  // Every data word must be announced by the mode message (11 bits in full range) and leave room
  // for at least one check word, or the reader could not tell data from checks.
  const int messageSizeInWords = stuffedBits.Size() / wordSize;
  if (messageSizeInWords < 1) throw ArgumentException("Found empty contents");
  if (messageSizeInWords >= totalBits / wordSize)
    throw ArgumentException(userSpecifiedLayers != 0 ? "Data to large for user specified layer"
                                                     : "Data too large for an Aztec code");
  const BitArray messageBits = generateCheckWords(stuffedBits, totalBits, wordSize);
  const BitArray modeMessage = generateModeMessage(compact, layers, messageSizeInWords);

  const int size = matrixSize(compact, layers);
  BitMatrix matrix(size);
  forEachDataModule(compact, layers, [&](int bit, int x, int y) {
    if (messageBits.get(bit)) matrix.set(x, y);
  });
  drawModeMessage(matrix, compact, size, modeMessage);

  const int center = size / 2;
  if (compact) {
    drawBullsEye(matrix, center, 5);
  } else {
    drawBullsEye(matrix, center, 7);
    // The reference grid: lines every 16 modules from the centre, alternating dark and light.
    const int base = baseMatrixSize(compact, layers);
    for (int i = 0, j = 0; i < base / 2 - 1; i += 15, j += 16) {
      for (int k = center & 1; k < size; k += 2) {
        matrix.set(center - j, k);
        matrix.set(center + j, k);
        matrix.set(k, center - j);
        matrix.set(k, center + j);
      }
    }
  }
  return AztecCode{compact, size, layers, messageSizeInWords, std::move(matrix)};
}

BitArray Encoder::generateModeMessage(bool compact, int layers, int messageSizeInWords) {
  BitArray modeMessage;
  if (compact) {
    modeMessage.appendBits(static_cast<std::uint32_t>(layers - 1), 2);
    modeMessage.appendBits(static_cast<std::uint32_t>(messageSizeInWords - 1), 6);
    return generateCheckWords(modeMessage, 28, 4);
  }
  modeMessage.appendBits(static_cast<std::uint32_t>(layers - 1), 5);
  modeMessage.appendBits(static_cast<std::uint32_t>(messageSizeInWords - 1), 11);
  return generateCheckWords(modeMessage, 40, 4);
}

BitArray Encoder::stuffBits(const BitArray& bits, int wordSize) {
  BitArray out;
  const int n = bits.Size();
  const int mask = (1 << wordSize) - 2;
  for (int i = 0; i < n; i += wordSize) {
    int word = 0;
    for (int j = 0; j < wordSize; j++) {
      // Bits beyond the end count as ones: the pad.
      if (i + j >= n || bits.get(i + j)) word |= 1 << (wordSize - 1 - j);
    }
    if ((word & mask) == mask) {
      out.appendBits(static_cast<std::uint32_t>(word & mask), wordSize);
      i--;  // the last bit is read again as the first of the next word
    } else if ((word & mask) == 0) {
      out.appendBits(static_cast<std::uint32_t>(word | 1), wordSize);
      i--;
    } else {
      out.appendBits(static_cast<std::uint32_t>(word), wordSize);
    }
  }
  return out;
}

}  // namespace Kodrin::Aztec::Internal
