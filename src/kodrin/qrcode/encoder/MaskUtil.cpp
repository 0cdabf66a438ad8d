// Penalty rules over a laid-out symbol; the matrix holds only 0 and 1 by the time they run.
#include "kodrin/qrcode/encoder/MaskUtil.h"

#include <cmath>
#include <string>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/decoder/DataMask.h"
#include "kodrin/qrcode/encoder/QRCode.h"

namespace Kodrin::QrCode::Internal {

namespace {

// The cells of a row or column read through a stride, so one scan serves both directions.
struct Line {
  const std::uint8_t* cells;
  std::ptrdiff_t stride;
  int length;
  std::uint8_t operator[](int i) const { return cells[i * stride]; }
};

int runPenalty(const Line& line) {
  int penalty = 0;
  int run = 0;
  std::uint8_t previous = 0xFF;
  for (int i = 0; i < line.length; i++) {
    const std::uint8_t v = line[i];
    if (v == previous) {
      run++;
    } else {
      if (run >= 5) penalty += MaskUtil::N1 + (run - 5);
      run = 1;
      previous = v;
    }
  }
  if (run >= 5) penalty += MaskUtil::N1 + (run - 5);
  return penalty;
}

// True when every existing cell in [from, to) is light.
bool isWhite(const Line& line, int from, int to) {
  if (from < 0) from = 0;
  if (to > line.length) to = line.length;
  for (int i = from; i < to; i++)
    if (line[i] == 1) return false;
  return true;
}

int finderLikePenalties(const Line& line) {
  int count = 0;
  for (int i = 0; i + 7 <= line.length; i++) {
    if (line[i] == 1 && line[i + 1] == 0 && line[i + 2] == 1 && line[i + 3] == 1 && line[i + 4] == 1 &&
        line[i + 5] == 0 && line[i + 6] == 1 && (isWhite(line, i - 4, i) || isWhite(line, i + 7, i + 11)))
      count++;
  }
  return count;
}

Line rowLine(const ByteMatrix& m, int y) { return Line{m.Array().data() + static_cast<std::ptrdiff_t>(y) * m.Width(), 1, m.Width()}; }
Line columnLine(const ByteMatrix& m, int x) { return Line{m.Array().data() + x, m.Width(), m.Height()}; }

}  // namespace

int MaskUtil::applyMaskPenaltyRule1(const ByteMatrix& matrix) {
  int penalty = 0;
  for (int y = 0; y < matrix.Height(); y++) penalty += runPenalty(rowLine(matrix, y));
  for (int x = 0; x < matrix.Width(); x++) penalty += runPenalty(columnLine(matrix, x));
  return penalty;
}

int MaskUtil::applyMaskPenaltyRule2(const ByteMatrix& matrix) {
  int penalty = 0;
  const int width = matrix.Width();
  const std::uint8_t* cells = matrix.Array().data();
  for (int y = 0; y + 1 < matrix.Height(); y++) {
    const std::uint8_t* top = cells + static_cast<std::ptrdiff_t>(y) * width;
    const std::uint8_t* bottom = top + width;
    for (int x = 0; x + 1 < width; x++) {
      const std::uint8_t v = top[x];
      if (v == top[x + 1] && v == bottom[x] && v == bottom[x + 1]) penalty++;
    }
  }
  return N2 * penalty;
}

int MaskUtil::applyMaskPenaltyRule3(const ByteMatrix& matrix) {
  int count = 0;
  for (int y = 0; y < matrix.Height(); y++) count += finderLikePenalties(rowLine(matrix, y));
  for (int x = 0; x < matrix.Width(); x++) count += finderLikePenalties(columnLine(matrix, x));
  return N3 * count;
}

int MaskUtil::applyMaskPenaltyRule4(const ByteMatrix& matrix) {
  std::int64_t dark = 0;
  for (std::uint8_t v : matrix.Array()) dark += v == 1;
  const std::int64_t total = static_cast<std::int64_t>(matrix.Width()) * matrix.Height();
  if (total == 0) return 0;
  const double ratio = static_cast<double>(dark) / static_cast<double>(total);
  const int fivePercentVariances = static_cast<int>(std::abs(ratio - 0.5) * 20.0);
  return fivePercentVariances * N4;
}

bool MaskUtil::getDataMaskBit(int maskPattern, int x, int y) {
  if (!QRCode::isValidMaskPattern(maskPattern))
    throw ArgumentException("Invalid mask pattern: " + std::to_string(maskPattern));
  // The decoder's table states the same eight conditions with (row, column) arguments.
  return DATA_MASKS[static_cast<std::size_t>(maskPattern)].isMasked(y, x);
}

}  // namespace Kodrin::QrCode::Internal
