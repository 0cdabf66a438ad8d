// Module-level reading of a QR Code grid: format and version words, and the two-column zigzag
// of the data region.
#include "kodrin/qrcode/decoder/BitMatrixParser.h"

#include "kodrin/qrcode/decoder/DataMask.h"

namespace Kodrin::QrCode::Internal {

std::optional<BitMatrixParser> BitMatrixParser::createBitMatrixParser(BitMatrix& bitMatrix) {
  const int dimension = bitMatrix.Height();
  if (dimension < 21 || (dimension & 0x03) != 1) return std::nullopt;
  return BitMatrixParser(bitMatrix);
}

int BitMatrixParser::copyBit(int i, int j, int versionBits) const {
  const bool bit = mirrored ? bitMatrix->get(j, i) : bitMatrix->get(i, j);
  return bit ? (versionBits << 1) | 0x1 : versionBits << 1;
}

std::optional<FormatInformation> BitMatrixParser::readFormatInformation() {
  if (parsedFormatInfo) return parsedFormatInfo;

  // Copy 1 runs along row 8 beside the top-left finder, then up column 8, stepping over the
  // timing pattern in both.
  int formatInfoBits1 = 0;
  for (int i = 0; i < 6; i++) formatInfoBits1 = copyBit(i, 8, formatInfoBits1);
  formatInfoBits1 = copyBit(7, 8, formatInfoBits1);
  formatInfoBits1 = copyBit(8, 8, formatInfoBits1);
  formatInfoBits1 = copyBit(8, 7, formatInfoBits1);
  for (int j = 5; j >= 0; j--) formatInfoBits1 = copyBit(8, j, formatInfoBits1);

  // Copy 2 runs up column 8 beside the bottom-left finder, then along row 8 at the top right.
  const int dimension = bitMatrix->Height();
  int formatInfoBits2 = 0;
  const int jMin = dimension - 7;
  for (int j = dimension - 1; j >= jMin; j--) formatInfoBits2 = copyBit(8, j, formatInfoBits2);
  for (int i = dimension - 8; i < dimension; i++) formatInfoBits2 = copyBit(i, 8, formatInfoBits2);

  parsedFormatInfo = FormatInformation::decodeFormatInformation(formatInfoBits1, formatInfoBits2);
  return parsedFormatInfo;
}

const Version* BitMatrixParser::readVersion() {
  if (parsedVersion != nullptr) return parsedVersion;

  const int dimension = bitMatrix->Height();
  const int provisionalVersion = (dimension - 17) / 4;
  if (provisionalVersion <= 6) return &Version::getVersionForNumber(provisionalVersion);

  // The block above the top-right finder: 6 rows of 3 modules.
  int versionBits = 0;
  const int ijMin = dimension - 11;
  for (int j = 5; j >= 0; j--)
    for (int i = dimension - 9; i >= ijMin; i--) versionBits = copyBit(i, j, versionBits);

  const Version* theParsedVersion = Version::decodeVersionInformation(versionBits);
  if (theParsedVersion != nullptr && theParsedVersion->DimensionForVersion() == dimension) {
    parsedVersion = theParsedVersion;
    return theParsedVersion;
  }

  // Unreadable there: the block left of the bottom-left finder, 6 columns of 3 modules.
  versionBits = 0;
  for (int i = 5; i >= 0; i--)
    for (int j = dimension - 9; j >= ijMin; j--) versionBits = copyBit(i, j, versionBits);

  theParsedVersion = Version::decodeVersionInformation(versionBits);
  if (theParsedVersion != nullptr && theParsedVersion->DimensionForVersion() == dimension) {
    parsedVersion = theParsedVersion;
    return theParsedVersion;
  }
  return nullptr;
}

std::optional<std::vector<std::uint8_t>> BitMatrixParser::readCodewords() {
  const auto formatInfo = readFormatInformation();
  if (!formatInfo) return std::nullopt;
  const Version* version = readVersion();
  if (version == nullptr) return std::nullopt;

  const int dimension = bitMatrix->Height();
  DATA_MASKS[formatInfo->DataMask()].unmaskBitMatrix(*bitMatrix, dimension);

  const BitMatrix functionPattern = version->buildFunctionPattern();

  bool readingUp = true;
  std::vector<std::uint8_t> result(static_cast<std::size_t>(version->TotalCodewords()));
  std::size_t resultOffset = 0;
  int currentByte = 0;
  int bitsRead = 0;
  // Two-module columns from the right edge, zigzagging up and down; modules of the function
  // pattern are not data.
  for (int j = dimension - 1; j > 0; j -= 2) {
    if (j == 6) {
      // Column 6 is the vertical timing pattern and belongs to no pair.
      j--;
    }
    for (int count = 0; count < dimension; count++) {
      const int i = readingUp ? dimension - 1 - count : count;
      for (int col = 0; col < 2; col++) {
        if (!functionPattern.get(j - col, i)) {
          bitsRead++;
          currentByte <<= 1;
          // No mirror swap here: a mirrored attempt transposes the grid itself before this read.
          if (bitMatrix->get(j - col, i)) currentByte |= 1;
          if (bitsRead == 8) {
            if (resultOffset == result.size()) return std::nullopt;  // more bytes than the version holds
            result[resultOffset++] = static_cast<std::uint8_t>(currentByte);
            bitsRead = 0;
            currentByte = 0;
          }
        }
      }
    }
    readingUp = !readingUp;
  }
  if (resultOffset != result.size()) return std::nullopt;
  return result;
}

void BitMatrixParser::remask() {
  if (!parsedFormatInfo) return;  // never unmasked
  const int dimension = bitMatrix->Height();
  DATA_MASKS[parsedFormatInfo->DataMask()].unmaskBitMatrix(*bitMatrix, dimension);
}

void BitMatrixParser::setMirror(bool mirror) {
  parsedVersion = nullptr;
  parsedFormatInfo.reset();
  mirrored = mirror;
}

void BitMatrixParser::mirror() {
  const int dimension = bitMatrix->Height();
  for (int x = 0; x < dimension; x++) {
    for (int y = x + 1; y < dimension; y++) {
      if (bitMatrix->get(x, y) != bitMatrix->get(y, x)) {
        bitMatrix->flip(y, x);
        bitMatrix->flip(x, y);
      }
    }
  }
}

}  // namespace Kodrin::QrCode::Internal
