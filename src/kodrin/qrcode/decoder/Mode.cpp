// Mode lookups by indicator and the character-count widths per version range.
#include "kodrin/qrcode/decoder/Mode.h"

#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/decoder/Version.h"

namespace Kodrin::QrCode::Internal {

// Mode equality compares only the indicator, so callers can compare the returned static instances
// by value.
const Mode& Mode::forBits(int bits) {
  switch (bits) {
    case 0x0:
      return TERMINATOR;
    case 0x1:
      return NUMERIC;
    case 0x2:
      return ALPHANUMERIC;
    case 0x3:
      return STRUCTURED_APPEND;
    case 0x4:
      return BYTE;
    case 0x5:
      return FNC1_FIRST_POSITION;
    case 0x7:
      return ECI;
    case 0x8:
      return KANJI;
    case 0x9:
      return FNC1_SECOND_POSITION;
    case 0xD:
      return HANZI;
    default:
      // DecodedBitStreamParser::decode catches this and returns nullptr.
      throw ArgumentException();
  }
}

int Mode::getCharacterCountBits(const Version& version) const {
  return getCharacterCountBits(version.VersionNumber());
}

int Mode::getCharacterCountBits(int number) const {
  // TERMINATOR and STRUCTURED_APPEND pass this check but have width 0.
  if (!hasCounts_) throw ArgumentException("Character count doesn't apply to this mode");
  // For example, version 10 gives offset 1, so NUMERIC uses 12 bits. Numbers outside 1-40 still
  // map to the first or third width.
  int offset = number <= 9 ? 0 : number <= 26 ? 1 : 2;
  return characterCountBitsForVersions_[static_cast<std::size_t>(offset)];
}

}  // namespace Kodrin::QrCode::Internal
