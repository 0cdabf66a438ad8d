// EAN-13 encoding: the first digit is not drawn; it selects the L/G parity of the next six.
#include "kodrin/oned/EAN13Writer.h"

#include "kodrin/core/Errors.h"

namespace Kodrin::OneD {

using namespace UPCEANTables;

namespace {
constexpr int CODE_WIDTH = 3 + (7 * 6) + 5 + (7 * 6) + 3;  // guards and twelve 7-module digits
}

std::vector<bool> EAN13Writer::encode(const std::string& contents) {
  std::string digits =
      digitsOfLength(contents, 12, 13,
                     "Requested contents should be 12 (without checksum digit) or 13 digits long, but got ");
  if (digits.size() == 12)
    digits = CalculateChecksumDigitModulo10(digits);
  else if (!checkStandardUPCEANChecksum(digits))
    throw ArgumentException("Contents do not pass checksum");

  const int parities = FIRST_DIGIT_ENCODINGS[digits[0] - '0'];
  std::vector<bool> result(CODE_WIDTH, false);
  int pos = appendPattern(result, 0, START_END_PATTERN, true);
  for (int i = 1; i <= 6; i++) {
    int digit = digits[i] - '0';
    if (((parities >> (6 - i)) & 1) == 1) digit += 10;  // G pattern
    pos += appendPattern(result, pos, L_AND_G_PATTERNS[digit], false);
  }
  pos += appendPattern(result, pos, MIDDLE_PATTERN, false);
  for (int i = 7; i <= 12; i++) pos += appendPattern(result, pos, L_PATTERNS[digits[i] - '0'], true);
  appendPattern(result, pos, START_END_PATTERN, true);
  return result;
}

}  // namespace Kodrin::OneD
