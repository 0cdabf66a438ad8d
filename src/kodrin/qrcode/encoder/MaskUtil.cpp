// Penalty rules over a laid-out symbol; the matrix holds only 0 and 1 by the time they run.
#include "kodrin/qrcode/encoder/MaskUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/decoder/DataMask.h"
#include "kodrin/qrcode/encoder/QRCode.h"

namespace Kodrin::QrCode::Internal {

namespace {

// The rules run on rows and columns packed 64 cells to a word (bit x of a line is cell x, dark
// = 1), so each rule is a handful of shifts, masks and popcounts per word instead of a loop over
// cells. Every line carries one zero word past its end: shifts read light cells beyond the edge,
// which is what the rules assume there.
class PackedLines {
 public:
  // The rows of `m` (transposed = false) or its columns (transposed = true).
  PackedLines(const ByteMatrix& m, bool transposed)
      : length_(transposed ? m.Height() : m.Width()),
        count_(transposed ? m.Width() : m.Height()),
        words_(static_cast<std::size_t>(length_ + 63) / 64 + 1),
        bits_(words_ * static_cast<std::size_t>(count_), 0) {
    // Branch-free: the cells of a finished symbol are close to random, so a branch per cell
    // would be mispredicted half the time.
    const std::uint8_t* cells = m.Array().data();
    for (int y = 0; y < m.Height(); y++) {
      const std::uint8_t* row = cells + static_cast<std::ptrdiff_t>(y) * m.Width();
      if (!transposed) {
        std::uint64_t* line = bits_.data() + static_cast<std::size_t>(y) * words_;
        for (int start = 0; start < m.Width(); start += 64) {
          const int end = std::min(start + 64, m.Width());
          std::uint64_t word = 0;
          for (int x = start; x < end; x++) word |= static_cast<std::uint64_t>(row[x] == 1) << (x - start);
          line[start >> 6] = word;
        }
      } else {
        std::uint64_t* column = bits_.data() + static_cast<std::size_t>(y >> 6);
        const int shift = y & 63;
        for (int x = 0; x < m.Width(); x++)
          column[static_cast<std::size_t>(x) * words_] |= static_cast<std::uint64_t>(row[x] == 1) << shift;
      }
    }
  }

  int length() const noexcept { return length_; }
  int count() const noexcept { return count_; }
  // Words per line, the zero word at the end included.
  std::size_t words() const noexcept { return words_; }
  // The words that hold cells (all but the zero word).
  std::size_t cellWords() const noexcept { return words_ - 1; }
  const std::uint64_t* line(int i) const noexcept {
    return bits_.data() + static_cast<std::size_t>(i) * words_;
  }

 private:
  int length_;
  int count_;
  std::size_t words_;
  std::vector<std::uint64_t> bits_;
};

// Set bits of a word. Inline arithmetic: without a target that guarantees a population-count
// instruction, std::popcount becomes a library call, which costs more than these few operations.
inline int bitCount(std::uint64_t v) noexcept {
  v = v - ((v >> 1) & 0x5555555555555555u);
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((v * 0x0101010101010101u) >> 56);
}

// Word j of the line read k cells further on (bit x = cell x + k), 0 < k < 64.
inline std::uint64_t ahead(const std::uint64_t* w, std::size_t n, std::size_t j, int k) noexcept {
  return (w[j] >> k) | (j + 1 < n ? w[j + 1] << (64 - k) : 0);
}
// Word j of the line read k cells back (bit x = cell x - k), 0 < k < 64.
inline std::uint64_t behind(const std::uint64_t* w, std::size_t j, int k) noexcept {
  return (w[j] << k) | (j > 0 ? w[j - 1] >> (64 - k) : 0);
}
// Bits 0 .. limit - 1 of word j.
inline std::uint64_t below(std::size_t j, int limit) noexcept {
  const std::int64_t first = static_cast<std::int64_t>(j) * 64;
  if (limit <= first) return 0;
  if (limit >= first + 64) return ~std::uint64_t{0};
  return (std::uint64_t{1} << (limit - first)) - 1;
}

// A run of L >= 5 equal cells scores N1 + (L - 5): one for each of its L - 4 windows of five
// equal cells, plus N1 - 1 for the run itself, counted at the window that starts it.
int runPenalty(const PackedLines& lines) {
  const std::size_t n = lines.words();
  std::vector<std::uint64_t> equal(n);  // bit x: cell x equals cell x + 1
  int windows = 0;
  int runs = 0;
  for (int i = 0; i < lines.count(); i++) {
    const std::uint64_t* a = lines.line(i);
    for (std::size_t j = 0; j < n; j++) equal[j] = ~(a[j] ^ ahead(a, n, j, 1)) & below(j, lines.length() - 1);
    for (std::size_t j = 0; j < lines.cellWords(); j++) {
      const std::uint64_t five = equal[j] & ahead(equal.data(), n, j, 1) & ahead(equal.data(), n, j, 2) &
                                 ahead(equal.data(), n, j, 3);
      windows += bitCount(five);
      runs += bitCount(five & ~behind(equal.data(), j, 1));
    }
  }
  return windows + (MaskUtil::N1 - 1) * runs;
}

// 1011101 starting at x, with cells x - 4 .. x - 1 or x + 7 .. x + 10 light.
int finderLikePatterns(const PackedLines& lines) {
  const std::size_t n = lines.words();
  int count = 0;
  for (int i = 0; i < lines.count(); i++) {
    const std::uint64_t* a = lines.line(i);
    for (std::size_t j = 0; j < lines.cellWords(); j++) {
      const std::uint64_t pattern = a[j] & ~ahead(a, n, j, 1) & ahead(a, n, j, 2) & ahead(a, n, j, 3) &
                                    ahead(a, n, j, 4) & ~ahead(a, n, j, 5) & ahead(a, n, j, 6);
      if (pattern == 0) continue;
      const std::uint64_t lightBefore =
          ~(behind(a, j, 1) | behind(a, j, 2) | behind(a, j, 3) | behind(a, j, 4));
      const std::uint64_t lightAfter =
          ~(ahead(a, n, j, 7) | ahead(a, n, j, 8) | ahead(a, n, j, 9) | ahead(a, n, j, 10));
      count += bitCount(pattern & (lightBefore | lightAfter));
    }
  }
  return count;
}

int sameColourBlocks(const PackedLines& rows) {
  const std::size_t n = rows.words();
  int count = 0;
  for (int y = 0; y + 1 < rows.count(); y++) {
    const std::uint64_t* a = rows.line(y);
    const std::uint64_t* b = rows.line(y + 1);
    for (std::size_t j = 0; j < rows.cellWords(); j++) {
      const std::uint64_t pairA = ~(a[j] ^ ahead(a, n, j, 1));
      const std::uint64_t pairB = ~(b[j] ^ ahead(b, n, j, 1));
      count += bitCount(pairA & pairB & ~(a[j] ^ b[j]) & below(j, rows.length() - 1));
    }
  }
  return count;
}

int darkCells(const PackedLines& rows) {
  int dark = 0;
  for (int y = 0; y < rows.count(); y++)
    for (std::size_t j = 0; j < rows.cellWords(); j++) dark += bitCount(rows.line(y)[j]);
  return dark;
}

int balancePenalty(int dark, std::int64_t total) {
  if (total == 0) return 0;
  const double ratio = static_cast<double>(dark) / static_cast<double>(total);
  return static_cast<int>(std::abs(ratio - 0.5) * 20.0) * MaskUtil::N4;
}

}  // namespace

int MaskUtil::applyMaskPenaltyRule1(const ByteMatrix& matrix) {
  return runPenalty(PackedLines(matrix, false)) + runPenalty(PackedLines(matrix, true));
}

int MaskUtil::applyMaskPenaltyRule2(const ByteMatrix& matrix) {
  return N2 * sameColourBlocks(PackedLines(matrix, false));
}

int MaskUtil::applyMaskPenaltyRule3(const ByteMatrix& matrix) {
  return N3 *
         (finderLikePatterns(PackedLines(matrix, false)) + finderLikePatterns(PackedLines(matrix, true)));
}

int MaskUtil::applyMaskPenaltyRule4(const ByteMatrix& matrix) {
  return balancePenalty(darkCells(PackedLines(matrix, false)),
                        static_cast<std::int64_t>(matrix.Width()) * matrix.Height());
}

int MaskUtil::calculateMaskPenalty(const ByteMatrix& matrix) {
  // Each direction is packed once for all four rules.
  const PackedLines rows(matrix, false);
  const PackedLines columns(matrix, true);
  return runPenalty(rows) + runPenalty(columns) + N2 * sameColourBlocks(rows) +
         N3 * (finderLikePatterns(rows) + finderLikePatterns(columns)) +
         balancePenalty(darkCells(rows), static_cast<std::int64_t>(matrix.Width()) * matrix.Height());
}

bool MaskUtil::getDataMaskBit(int maskPattern, int x, int y) {
  if (!QRCode::isValidMaskPattern(maskPattern))
    throw ArgumentException("Invalid mask pattern: " + std::to_string(maskPattern));
  // The decoder's table states the same eight conditions with (row, column) arguments.
  return DATA_MASKS[static_cast<std::size_t>(maskPattern)].isMasked(y, x);
}

}  // namespace Kodrin::QrCode::Internal
