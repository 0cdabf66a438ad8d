// Reads format information, version information and the codewords out of a sampled module grid,
// optionally as the grid's mirror image.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/qrcode/decoder/FormatInformation.h"
#include "kodrin/qrcode/decoder/Version.h"

namespace Kodrin::QrCode::Internal {

class BitMatrixParser {
 public:
  // nullopt unless the grid is at least 21 modules high and its height is 1 mod 4. The grid is
  // modified in place (unmasking, mirroring) and must outlive the parser.
  static std::optional<BitMatrixParser> createBitMatrixParser(BitMatrix& bitMatrix);

  // Both copies of the format word, decoded and cached; nullopt when neither is readable.
  std::optional<FormatInformation> readFormatInformation();
  // The version from the size (versions 1-6) or from either version block (7-40), cached once
  // read from the symbol; nullptr when neither block decodes to the size of the grid.
  const Version* readVersion();
  // The data and check codewords in the symbol's order; nullopt when the format or version cannot
  // be read or the count does not match the version.
  std::optional<std::vector<std::uint8_t>> readCodewords();

  // Applies the data mask again, undoing readCodewords' unmasking (before a mirrored attempt).
  void remask();
  // From now on every module read swaps row and column; forgets the cached version and format.
  void setMirror(bool mirror);
  // Transposes the grid in place, so a mirrored symbol reads like a normal one.
  void mirror();

 private:
  explicit BitMatrixParser(BitMatrix& matrix) : bitMatrix(&matrix) {}
  int copyBit(int i, int j, int versionBits) const;

  BitMatrix* bitMatrix;
  const Version* parsedVersion = nullptr;
  std::optional<FormatInformation> parsedFormatInfo;
  bool mirrored = false;
};

}  // namespace Kodrin::QrCode::Internal
