// Turns text into Data Matrix data codewords, switching between the six encodations (ASCII, C40,
// Text, ANSI X12, EDIFACT, Base 256) by a look-ahead cost estimate, then padding to the symbol.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kodrin/core/EncodingTypes.h"

namespace Kodrin::DataMatrix {

// The encodations; the numbers are the values of the DATA_MATRIX_DEFAULT_ENCODATION hint.
enum class Encodation : std::int32_t { ASCII = 0, C40 = 1, TEXT = 2, X12 = 3, EDIFACT = 4, BASE256 = 5 };

namespace Internal {

class HighLevelEncoder {
 public:
  HighLevelEncoder() = delete;

  static constexpr int PAD = 129;
  static constexpr int LATCH_TO_C40 = 230;
  static constexpr int LATCH_TO_BASE256 = 231;
  static constexpr int UPPER_SHIFT = 235;
  static constexpr int MACRO_05 = 236;
  static constexpr int MACRO_06 = 237;
  static constexpr int LATCH_TO_ANSIX12 = 238;
  static constexpr int LATCH_TO_TEXT = 239;
  static constexpr int LATCH_TO_EDIFACT = 240;
  static constexpr int C40_UNLATCH = 254;
  static constexpr int X12_UNLATCH = 254;
  static constexpr const char* MACRO_05_HEADER =
      "[)>\x1E"
      "05\x1D";
  static constexpr const char* MACRO_06_HEADER =
      "[)>\x1E"
      "06\x1D";
  static constexpr const char* MACRO_TRAILER = "\x1E\x04";

  static constexpr int ASCII_ENCODATION = 0;
  static constexpr int C40_ENCODATION = 1;
  static constexpr int TEXT_ENCODATION = 2;
  static constexpr int X12_ENCODATION = 3;
  static constexpr int EDIFACT_ENCODATION = 4;
  static constexpr int BASE256_ENCODATION = 5;

  // The data codewords (one char each, 0-255), padded to the capacity of the chosen symbol.
  // ArgumentException "Can't find a symbol arrangement that matches the message. Data codewords:
  // <n>" when nothing fits; InvalidOperationException "Illegal mode: <n>" for a default encodation
  // outside 0-5; ArgumentException "Illegal character: <c> (0x<HEX>)" for a character the default
  // X12 or EDIFACT encodation cannot take. An `eci` of 0 or more is announced before the data (after
  // a macro codeword), so readers know the character set of the bytes.
  static std::string encodeHighLevel(const std::string& msg,
                                     SymbolShapeHint shape = SymbolShapeHint::FORCE_NONE,
                                     std::optional<Dimension> minSize = std::nullopt,
                                     std::optional<Dimension> maxSize = std::nullopt,
                                     int defaultEncodation = 0, int eci = -1);

  // The encodation to continue with at `startpos` of the byte message, from the cost estimate.
  static int lookAheadTest(const std::string& msg, int startpos, int currentMode);
  // The number of consecutive digits from startpos.
  static int determineConsecutiveDigitCount(const std::string& msg, int startpos);

  static bool isDigit(int ch) noexcept { return ch >= '0' && ch <= '9'; }
  static bool isExtendedASCII(int ch) noexcept { return ch >= 128 && ch <= 255; }
  static bool isNativeC40(int ch) noexcept { return ch == ' ' || isDigit(ch) || (ch >= 'A' && ch <= 'Z'); }
  static bool isNativeText(int ch) noexcept { return ch == ' ' || isDigit(ch) || (ch >= 'a' && ch <= 'z'); }
  static bool isNativeX12(int ch) noexcept {
    return isX12TermSep(ch) || ch == ' ' || isDigit(ch) || (ch >= 'A' && ch <= 'Z');
  }
  static bool isX12TermSep(int ch) noexcept { return ch == '\r' || ch == '*' || ch == '>'; }
  static bool isNativeEDIFACT(int ch) noexcept { return ch >= ' ' && ch <= '^'; }

  // ArgumentException "Illegal character: <c> (0x<HEX>)".
  [[noreturn]] static void illegalCharacter(int c);
};

}  // namespace Internal
}  // namespace Kodrin::DataMatrix
