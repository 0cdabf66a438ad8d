// The segment modes of a QR Code bit stream: 4-bit indicator and character-count field widths.
#pragma once

#include <array>
#include <string_view>

namespace Kodrin::QrCode::Internal {

class Version;

class Mode {
 public:
  static const Mode TERMINATOR;
  static const Mode NUMERIC;
  static const Mode ALPHANUMERIC;
  static const Mode STRUCTURED_APPEND;
  static const Mode BYTE;
  static const Mode ECI;
  static const Mode KANJI;
  static const Mode FNC1_FIRST_POSITION;
  static const Mode FNC1_SECOND_POSITION;
  static const Mode HANZI;  // GB/T 18284-2000, not part of ISO/IEC 18004

  // The mode of a 4-bit indicator; ArgumentException (no message) for 6, 10, 11, 12 and >= 14.
  static const Mode& forBits(int bits);

  // Width of the character-count field for the version: first width for versions 1-9, second for
  // 10-26, third for 27-40. ArgumentException "Character count doesn't apply to this mode" for
  // modes that carry no count.
  int getCharacterCountBits(const Version& version) const;
  int getCharacterCountBits(int versionNumber) const;

  int Bits() const noexcept { return bits_; }
  std::string_view Name() const noexcept { return name_; }
  std::string_view toString() const noexcept { return name_; }

  bool operator==(const Mode& other) const noexcept { return bits_ == other.bits_; }

  constexpr Mode(std::string_view name, int bits, std::array<int, 3> counts, bool hasCounts)
      : name_(name), bits_(bits), characterCountBitsForVersions_(counts), hasCounts_(hasCounts) {}

 private:
  std::string_view name_;
  int bits_;
  std::array<int, 3> characterCountBitsForVersions_;
  bool hasCounts_;
};

// Indicators and count widths from ISO/IEC 18004 (mode indicators; number of bits in the
// character count indicator); Hanzi from GB/T 18284.
inline constexpr Mode Mode::TERMINATOR{"TERMINATOR", 0x00, {0, 0, 0}, true};
inline constexpr Mode Mode::NUMERIC{"NUMERIC", 0x01, {10, 12, 14}, true};
inline constexpr Mode Mode::ALPHANUMERIC{"ALPHANUMERIC", 0x02, {9, 11, 13}, true};
inline constexpr Mode Mode::STRUCTURED_APPEND{"STRUCTURED_APPEND", 0x03, {0, 0, 0}, true};
inline constexpr Mode Mode::BYTE{"BYTE", 0x04, {8, 16, 16}, true};
inline constexpr Mode Mode::ECI{"ECI", 0x07, {0, 0, 0}, false};
inline constexpr Mode Mode::KANJI{"KANJI", 0x08, {8, 10, 12}, true};
inline constexpr Mode Mode::FNC1_FIRST_POSITION{"FNC1_FIRST_POSITION", 0x05, {0, 0, 0}, false};
inline constexpr Mode Mode::FNC1_SECOND_POSITION{"FNC1_SECOND_POSITION", 0x09, {0, 0, 0}, false};
inline constexpr Mode Mode::HANZI{"HANZI", 0x0D, {8, 10, 12}, true};

}  // namespace Kodrin::QrCode::Internal
