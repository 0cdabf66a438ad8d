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

  // Read top-left format info bits
  int formatInfoBits1 = 0;
  for (int i = 0; i < 6; i++) formatInfoBits1 = copyBit(i, 8, formatInfoBits1);
  // .. and skip a bit in the timing pattern ...
  formatInfoBits1 = copyBit(7, 8, formatInfoBits1);
  formatInfoBits1 = copyBit(8, 8, formatInfoBits1);
  formatInfoBits1 = copyBit(8, 7, formatInfoBits1);
  // .. and skip a bit in the timing pattern ...
  for (int j = 5; j >= 0; j--) formatInfoBits1 = copyBit(8, j, formatInfoBits1);

  // Read the top-right/bottom-left pattern too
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

  // Read top-right version info: 3 wide by 6 tall
  int versionBits = 0;
  const int ijMin = dimension - 11;
  for (int j = 5; j >= 0; j--)
    for (int i = dimension - 9; i >= ijMin; i--) versionBits = copyBit(i, j, versionBits);

  const Version* theParsedVersion = Version::decodeVersionInformation(versionBits);
  if (theParsedVersion != nullptr && theParsedVersion->DimensionForVersion() == dimension) {
    parsedVersion = theParsedVersion;
    return theParsedVersion;
  }

  // Hmm, failed. Try bottom left: 6 wide by 3 tall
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

  // Get the data mask for the format used in this QR Code. This will exclude some bits from
  // reading as we wind through the bit matrix.
  const int dimension = bitMatrix->Height();
  DATA_MASKS[formatInfo->DataMask()].unmaskBitMatrix(*bitMatrix, dimension);

  const BitMatrix functionPattern = version->buildFunctionPattern();

  bool readingUp = true;
  std::vector<std::uint8_t> result(static_cast<std::size_t>(version->TotalCodewords()));
  std::size_t resultOffset = 0;
  int currentByte = 0;
  int bitsRead = 0;
  // Read columns in pairs, from right to left
  for (int j = dimension - 1; j > 0; j -= 2) {
    if (j == 6) {
      // Skip whole column with vertical alignment pattern; saves time and makes the other code
      // proceed more cleanly
      j--;
    }
    // Read alternatingly from bottom to top then top to bottom
    for (int count = 0; count < dimension; count++) {
      const int i = readingUp ? dimension - 1 - count : count;
      for (int col = 0; col < 2; col++) {
        // Ignore bits covered by the function pattern
        if (!functionPattern.get(j - col, i)) {
          // Read a bit
          bitsRead++;
          currentByte <<= 1;
          // No mirror swap here: a mirrored attempt transposes the grid itself before this read.
          if (bitMatrix->get(j - col, i)) currentByte |= 1;
          // If we've made a whole byte, save it off
          if (bitsRead == 8) {
            if (resultOffset == result.size()) return std::nullopt;  // more bytes than the version holds
            result[resultOffset++] = static_cast<std::uint8_t>(currentByte);
            bitsRead = 0;
            currentByte = 0;
          }
        }
      }
    }
    readingUp = !readingUp;  // switch directions
  }
  if (resultOffset != result.size()) return std::nullopt;
  return result;
}

void BitMatrixParser::remask() {
  if (!parsedFormatInfo) return;  // We have no format information, and have no data mask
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
