// DecodedBitStreamParser: the text of MaxiCode data codewords — the structured carrier message
// of modes 2 and 3 (postal code, country, class of service) and the five code sets with their
// shifts, latches, locks and numeric shortcut.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "kodrin/common/DecoderResult.h"

namespace Kodrin::MaxiCode::Internal {

class DecodedBitStreamParser {
 public:
  // Control functions of the code sets, as private-use characters (some of them, PAD and ECI,
  // can reach the text).
  static constexpr char32_t SHIFTA = 0xFFF0;
  static constexpr char32_t SHIFTB = 0xFFF1;
  static constexpr char32_t SHIFTC = 0xFFF2;
  static constexpr char32_t SHIFTD = 0xFFF3;
  static constexpr char32_t SHIFTE = 0xFFF4;
  static constexpr char32_t TWOSHIFTA = 0xFFF5;
  static constexpr char32_t THREESHIFTA = 0xFFF6;
  static constexpr char32_t LATCHA = 0xFFF7;
  static constexpr char32_t LATCHB = 0xFFF8;
  static constexpr char32_t LOCK = 0xFFF9;
  static constexpr char32_t ECI = 0xFFFA;
  static constexpr char32_t NS = 0xFFFB;
  static constexpr char32_t PAD = 0xFFFC;
  static constexpr char32_t FS = 0x1C;
  static constexpr char32_t GS = 0x1D;
  static constexpr char32_t RS = 0x1E;

  // The result of the data codewords (94 for modes 2 to 4, 78 for mode 5) of a symbol of `mode`:
  // text, the codewords as raw bytes, and the mode as error-correction level. nullptr when the
  // codewords are too few for the mode or not six-bit values, when a mode 2 postal code claims
  // more than 10 digits, or when a message opening with "[)>" RS "01" GS is too short to hold
  // the carrier fields after its year.
  static std::shared_ptr<Common::DecoderResult> decode(std::span<const std::uint8_t> bytes, int mode);

  // The character or control of codeword `value` (0..63) in code set `set` (0..4).
  static char32_t codeSetCharacter(int set, int value);
};

}  // namespace Kodrin::MaxiCode::Internal
