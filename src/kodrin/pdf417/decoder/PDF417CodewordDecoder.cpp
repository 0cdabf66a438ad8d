// Codeword pattern recognition: module sampling first, closest run-length ratios second.
#include "kodrin/pdf417/decoder/PDF417CodewordDecoder.h"

#include <limits>
#include <vector>

#include "kodrin/pdf417/PDF417Common.h"

namespace Kodrin::PDF417::Internal {

namespace {

constexpr int BARS = PDF417Common::BARS_IN_MODULE;
constexpr int MODULES = PDF417Common::MODULES_IN_CODEWORD;

// For every entry of the sorted symbol table, its 8 run lengths as fractions of 17 modules.
const std::vector<std::array<float, BARS>>& ratiosTable() {
  // The table is built once, on first use. Bits are read from the least significant end, so runs
  // are found last to first and stored from slot BARS - 1 backwards. The cap of MODULES ends the
  // count when only zero bits remain.
  static const std::vector<std::array<float, BARS>> table = [] {
    const auto symbols = PDF417Common::SYMBOL_TABLE();
    std::vector<std::array<float, BARS>> t(symbols.size());
    for (std::size_t i = 0; i < symbols.size(); i++) {
      std::uint32_t currentSymbol = symbols[i];
      std::uint32_t currentBit = currentSymbol & 1u;
      for (int j = 0; j < BARS; j++) {
        float size = 0.0f;
        while ((currentSymbol & 1u) == currentBit && size < static_cast<float>(MODULES)) {
          size += 1.0f;
          currentSymbol >>= 1;
        }
        currentBit = currentSymbol & 1u;
        t[i][static_cast<std::size_t>(BARS - j - 1)] = size / static_cast<float>(MODULES);
      }
    }
    return t;
  }();
  return table;
}

// Counts how many of the 17 module centres fall in each run.
std::array<int, BARS> sampleBitCounts(const std::array<int, BARS>& moduleBitCount) {
  // Module i is sampled at width * (i + 0.5) / 17, so a width of 34 gives samples at 1, 3, 5 and
  // so on. At most one run is passed per sample, and the last run takes every sample left over.
  const float bitCountSum = static_cast<float>(PDF417Common::getBitCountSum(moduleBitCount));
  std::array<int, BARS> result{};
  std::size_t bitCountIndex = 0;
  int sumPreviousBits = 0;
  for (int i = 0; i < MODULES; i++) {
    const float sampleIndex = bitCountSum / static_cast<float>(2 * MODULES) +
                              (static_cast<float>(i) * bitCountSum) / static_cast<float>(MODULES);
    if (bitCountIndex + 1 < BARS &&
        static_cast<float>(sumPreviousBits + moduleBitCount[bitCountIndex]) <= sampleIndex) {
      sumPreviousBits += moduleBitCount[bitCountIndex];
      bitCountIndex++;
    }
    result[bitCountIndex]++;
  }
  return result;
}

// Even-indexed runs are bars and give 1 bits, odd ones are spaces and give 0 bits. For example,
// counts {3, 1, 2, ...} expand to 111 0 11.
int getBitValue(const std::array<int, BARS>& moduleBitCount) {
  std::uint32_t result = 0;
  for (std::size_t i = 0; i < moduleBitCount.size(); i++)
    for (int bit = 0; bit < moduleBitCount[i]; bit++) result = (result << 1) | (i % 2 == 0 ? 1u : 0u);
  return static_cast<int>(result & 0x3FFFFu);
}

// The score is the sum of the squared differences of the eight ratios. A candidate stops being
// scored once it reaches the best error so far, so among equal scores the first table entry wins.
// With a total width of 0 or 1, every ratio stays 0.
int getClosestDecodedValue(const std::array<int, BARS>& moduleBitCount) {
  const int bitCountSum = PDF417Common::getBitCountSum(moduleBitCount);
  std::array<float, BARS> bitCountRatios{};
  if (bitCountSum > 1)
    for (std::size_t i = 0; i < BARS; i++)
      bitCountRatios[i] = static_cast<float>(moduleBitCount[i]) / static_cast<float>(bitCountSum);
  float bestMatchError = std::numeric_limits<float>::max();
  int bestMatch = -1;
  const auto& ratios = ratiosTable();
  const auto symbols = PDF417Common::SYMBOL_TABLE();
  for (std::size_t j = 0; j < ratios.size(); j++) {
    float error = 0.0f;
    for (std::size_t k = 0; k < BARS; k++) {
      const float diff = ratios[j][k] - bitCountRatios[k];
      error += diff * diff;
      if (error >= bestMatchError) break;
    }
    if (error < bestMatchError) {
      bestMatchError = error;
      bestMatch = static_cast<int>(symbols[j]);
    }
  }
  return bestMatch;
}

}  // namespace

// Sampling is tried first because it costs one pass. The scan over the whole table runs only when
// the sampled pattern is not a known codeword.
int PDF417CodewordDecoder::getDecodedValue(const std::array<int, 8>& moduleBitCount) {
  const int sampled = getBitValue(sampleBitCounts(moduleBitCount));
  if (PDF417Common::getCodeword(sampled) != PDF417Common::INVALID_CODEWORD) return sampled;
  return getClosestDecodedValue(moduleBitCount);
}

}  // namespace Kodrin::PDF417::Internal
