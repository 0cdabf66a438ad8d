// MatrixUtil: lays a finished codeword stream out as a QR Code symbol: function patterns, format
// and version information, then the data bits in the standard's two-column zigzag, masked.
#pragma once

#include <cstdint>

#include "kodrin/core/BitArray.h"
#include "kodrin/core/ErrorCorrectionLevel.h"
#include "kodrin/qrcode/decoder/Version.h"
#include "kodrin/qrcode/encoder/ByteMatrix.h"

namespace Kodrin::QrCode::Internal {

class MatrixUtil {
 public:
  // Generator polynomials of the format (BCH(15,5)) and version (BCH(18,6)) codes, and the
  // pattern the format bits are XOR-ed with, from ISO/IEC 18004.
  static constexpr std::uint32_t TYPE_INFO_POLY = 0x537;
  static constexpr std::uint32_t TYPE_INFO_MASK_PATTERN = 0x5412;
  static constexpr std::uint32_t VERSION_INFO_POLY = 0x1F25;

  // Every cell EMPTY.
  static void clearMatrix(ByteMatrix& matrix) noexcept;

  // The whole symbol for `dataBits` (the interleaved codewords) with mask `maskPattern` (-1: none).
  static void buildMatrix(const BitArray& dataBits, const ErrorCorrectionLevel& ecLevel,
                          const Version& version, int maskPattern, ByteMatrix& matrix);

  // Finder patterns with their separators, the dark module, alignment and timing patterns.
  static void embedBasicPatterns(const Version& version, ByteMatrix& matrix);
  // Both copies of the 15 format bits of (level, mask).
  static void embedTypeInfo(const ErrorCorrectionLevel& ecLevel, int maskPattern, ByteMatrix& matrix);
  // Both copies of the 18 version bits, for versions 7 and up only.
  static void maybeEmbedVersionInfo(const Version& version, ByteMatrix& matrix);
  // The data bits into every still EMPTY cell (light after the last bit), masked unless -1.
  // WriterException "Not all bits consumed: <placed>/<total>" when the cells run out first.
  static void embedDataBits(const BitArray& dataBits, int maskPattern, ByteMatrix& matrix);

  // The number of the highest set bit, counted from 1 (0 for 0).
  static int findMSBSet(std::uint32_t value) noexcept;
  // The remainder of value * x^(degree of poly) divided by poly over GF(2); ArgumentException
  // "0 polynomial" for a zero poly.
  static std::uint32_t calculateBCHCode(std::uint32_t value, std::uint32_t poly);
  // The 15 format bits, most significant first. WriterException "Invalid mask pattern".
  static void makeTypeInfoBits(const ErrorCorrectionLevel& ecLevel, int maskPattern, BitArray& bits);
  // The 18 version bits, most significant first.
  static void makeVersionInfoBits(const Version& version, BitArray& bits);

  static bool isEmpty(std::uint8_t value) noexcept { return value == ByteMatrix::EMPTY; }
};

}  // namespace Kodrin::QrCode::Internal
