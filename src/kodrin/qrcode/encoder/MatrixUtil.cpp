// Symbol layout of ISO/IEC 18004: function patterns, format and version information, data placement.
#include "kodrin/qrcode/encoder/MatrixUtil.h"

#include <array>
#include <bit>
#include <string>

#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/encoder/MaskUtil.h"
#include "kodrin/qrcode/encoder/QRCode.h"

namespace Kodrin::QrCode::Internal {

namespace {

// ISO/IEC 18004, finder pattern: 7 x 7 modules, a dark ring, a light ring and a dark 3 x 3 core.
constexpr std::uint8_t POSITION_DETECTION_PATTERN[7][7] = {
    {1, 1, 1, 1, 1, 1, 1},  //
    {1, 0, 0, 0, 0, 0, 1},  //
    {1, 0, 1, 1, 1, 0, 1},  //
    {1, 0, 1, 1, 1, 0, 1},  //
    {1, 0, 1, 1, 1, 0, 1},  //
    {1, 0, 0, 0, 0, 0, 1},  //
    {1, 1, 1, 1, 1, 1, 1},  //
};

// ISO/IEC 18004, alignment pattern: 5 x 5 modules around one dark centre module.
constexpr std::uint8_t POSITION_ADJUSTMENT_PATTERN[5][5] = {
    {1, 1, 1, 1, 1},  //
    {1, 0, 0, 0, 1},  //
    {1, 0, 1, 0, 1},  //
    {1, 0, 0, 0, 1},  //
    {1, 1, 1, 1, 1},  //
};

// Where format bit i (i = 0 is the least significant) goes in the copy around the top-left
// finder pattern, as (x, y); ISO/IEC 18004, format information positioning.
constexpr std::array<std::array<int, 2>, 15> TYPE_INFO_COORDINATES = {{
    {8, 0},
    {8, 1},
    {8, 2},
    {8, 3},
    {8, 4},
    {8, 5},
    {8, 7},
    {8, 8},
    {7, 8},
    {5, 8},
    {4, 8},
    {3, 8},
    {2, 8},
    {1, 8},
    {0, 8},
}};

void embedPositionDetectionPattern(int xStart, int yStart, ByteMatrix& matrix) {
  for (int y = 0; y < 7; y++)
    for (int x = 0; x < 7; x++) matrix.set(xStart + x, yStart + y, POSITION_DETECTION_PATTERN[y][x]);
}

void embedPositionAdjustmentPattern(int xStart, int yStart, ByteMatrix& matrix) {
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 5; x++) matrix.set(xStart + x, yStart + y, POSITION_ADJUSTMENT_PATTERN[y][x]);
}

// A light separator line of `length` cells from (xStart, yStart) in direction (dx, dy). The cells
// must still be empty: anything else means the patterns overlap, a layout fault.
void embedSeparator(int xStart, int yStart, int dx, int dy, int length, ByteMatrix& matrix) {
  for (int i = 0; i < length; i++) {
    const int x = xStart + i * dx;
    const int y = yStart + i * dy;
    if (!MatrixUtil::isEmpty(matrix.get(x, y))) throw WriterException();
    matrix.set(x, y, 0);
  }
}

void embedPositionDetectionPatternsAndSeparators(ByteMatrix& matrix) {
  const int size = matrix.Width();
  embedPositionDetectionPattern(0, 0, matrix);
  embedPositionDetectionPattern(size - 7, 0, matrix);
  embedPositionDetectionPattern(0, size - 7, matrix);
  // Horizontal separators, 8 cells under (or above) each finder pattern.
  embedSeparator(0, 7, 1, 0, 8, matrix);
  embedSeparator(size - 8, 7, 1, 0, 8, matrix);
  embedSeparator(0, size - 8, 1, 0, 8, matrix);
  // Vertical separators, the 7 cells beside each finder pattern.
  embedSeparator(7, 0, 0, 1, 7, matrix);
  embedSeparator(size - 8, 0, 0, 1, 7, matrix);
  embedSeparator(7, size - 7, 0, 1, 7, matrix);
}

// The one module that is always dark, beside the bottom-left finder pattern.
void embedDarkDotAtLeftBottomCorner(ByteMatrix& matrix) {
  if (matrix.get(8, matrix.Height() - 8) == 0) throw WriterException();
  matrix.set(8, matrix.Height() - 8, 1);
}

// Alignment patterns at every pair of the version's centre coordinates, except where a finder
// pattern already occupies the centre.
void maybeEmbedPositionAdjustmentPatterns(const Version& version, ByteMatrix& matrix) {
  if (version.VersionNumber() < 2) return;
  const std::vector<int>& centers = version.AlignmentPatternCenters();
  for (int y : centers)
    for (int x : centers)
      if (MatrixUtil::isEmpty(matrix.get(x, y))) embedPositionAdjustmentPattern(x - 2, y - 2, matrix);
}

void embedTimingPatterns(ByteMatrix& matrix) {
  // Between the separators, dark on even indices; alignment patterns already there win.
  for (int i = 8; i < matrix.Width() - 8; i++) {
    const int bit = (i + 1) % 2;
    if (MatrixUtil::isEmpty(matrix.get(i, 6))) matrix.set(i, 6, bit);
    if (MatrixUtil::isEmpty(matrix.get(6, i))) matrix.set(6, i, bit);
  }
}

}  // namespace

void MatrixUtil::clearMatrix(ByteMatrix& matrix) noexcept {
  matrix.clear(ByteMatrix::EMPTY);
}

void MatrixUtil::buildMatrix(const BitArray& dataBits, const ErrorCorrectionLevel& ecLevel,
                             const Version& version, int maskPattern, ByteMatrix& matrix) {
  clearMatrix(matrix);
  embedBasicPatterns(version, matrix);
  embedTypeInfo(ecLevel, maskPattern, matrix);
  maybeEmbedVersionInfo(version, matrix);
  embedDataBits(dataBits, maskPattern, matrix);
}

void MatrixUtil::embedBasicPatterns(const Version& version, ByteMatrix& matrix) {
  embedPositionDetectionPatternsAndSeparators(matrix);
  embedDarkDotAtLeftBottomCorner(matrix);
  maybeEmbedPositionAdjustmentPatterns(version, matrix);
  embedTimingPatterns(matrix);
}

void MatrixUtil::embedTypeInfo(const ErrorCorrectionLevel& ecLevel, int maskPattern, ByteMatrix& matrix) {
  BitArray typeInfoBits;
  makeTypeInfoBits(ecLevel, maskPattern, typeInfoBits);
  for (int i = 0; i < typeInfoBits.Size(); i++) {
    // The bits were appended most significant first, so bit i from the low end is at Size() - 1 - i.
    const bool bit = typeInfoBits.get(typeInfoBits.Size() - 1 - i);
    const auto& [x1, y1] = TYPE_INFO_COORDINATES[static_cast<std::size_t>(i)];
    matrix.set(x1, y1, bit);
    if (i < 8)
      matrix.set(matrix.Width() - i - 1, 8, bit);
    else
      matrix.set(8, matrix.Height() - 7 + (i - 8), bit);
  }
}

void MatrixUtil::maybeEmbedVersionInfo(const Version& version, ByteMatrix& matrix) {
  if (version.VersionNumber() < 7) return;
  BitArray versionInfoBits;
  makeVersionInfoBits(version, versionInfoBits);
  int bitIndex = 6 * 3 - 1;  // least significant bit first
  for (int i = 0; i < 6; i++) {
    for (int j = 0; j < 3; j++) {
      const bool bit = versionInfoBits.get(bitIndex--);
      matrix.set(i, matrix.Height() - 11 + j, bit);  // bottom-left block
      matrix.set(matrix.Height() - 11 + j, i, bit);  // top-right block
    }
  }
}

void MatrixUtil::embedDataBits(const BitArray& dataBits, int maskPattern, ByteMatrix& matrix) {
  int bitIndex = 0;
  int direction = -1;
  int x = matrix.Width() - 1;
  int y = matrix.Height() - 1;
  while (x > 0) {
    if (x == 6) x--;  // the vertical timing pattern takes the whole column
    while (y >= 0 && y < matrix.Height()) {
      for (int i = 0; i < 2; i++) {
        const int xx = x - i;
        if (!isEmpty(matrix.get(xx, y))) continue;
        bool bit = false;
        if (bitIndex < dataBits.Size()) bit = dataBits.get(bitIndex++);
        if (maskPattern != -1 && MaskUtil::getDataMaskBit(maskPattern, xx, y)) bit = !bit;
        matrix.set(xx, y, bit);
      }
      y += direction;
    }
    direction = -direction;
    y += direction;
    x -= 2;
  }
  if (bitIndex != dataBits.Size())
    throw WriterException("Not all bits consumed: " + std::to_string(bitIndex) + "/" +
                          std::to_string(dataBits.Size()));
}

int MatrixUtil::findMSBSet(std::uint32_t value) noexcept {
  return std::bit_width(value);
}

std::uint32_t MatrixUtil::calculateBCHCode(std::uint32_t value, std::uint32_t poly) {
  if (poly == 0) throw ArgumentException("0 polynomial");
  const int msbSetInPoly = findMSBSet(poly);
  // Both callers pass values of at most 6 bits against polynomials of at most 13 bits.
  if (findMSBSet(value) + msbSetInPoly - 1 > 32)
    throw ArgumentException("value too large for a 32-bit remainder");
  value <<= msbSetInPoly - 1;
  while (findMSBSet(value) >= msbSetInPoly) value ^= poly << (findMSBSet(value) - msbSetInPoly);
  return value;
}

void MatrixUtil::makeTypeInfoBits(const ErrorCorrectionLevel& ecLevel, int maskPattern, BitArray& bits) {
  if (!QRCode::isValidMaskPattern(maskPattern)) throw WriterException("Invalid mask pattern");
  const std::uint32_t typeInfo = static_cast<std::uint32_t>((ecLevel.Bits() << 3) | maskPattern);
  bits.appendBits(typeInfo, 5);
  bits.appendBits(calculateBCHCode(typeInfo, TYPE_INFO_POLY), 10);
  BitArray maskBits;
  maskBits.appendBits(TYPE_INFO_MASK_PATTERN, 15);
  bits.xor_(maskBits);
  if (bits.Size() != 15)
    throw WriterException("should not happen but we got: " + std::to_string(bits.Size()));
}

void MatrixUtil::makeVersionInfoBits(const Version& version, BitArray& bits) {
  const auto number = static_cast<std::uint32_t>(version.VersionNumber());
  bits.appendBits(number, 6);
  bits.appendBits(calculateBCHCode(number, VERSION_INFO_POLY), 12);
  if (bits.Size() != 18)
    throw WriterException("should not happen but we got: " + std::to_string(bits.Size()));
}

}  // namespace Kodrin::QrCode::Internal
