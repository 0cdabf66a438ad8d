// EAN-8 encoding: four L digits, the centre guard, four R digits.
#include "kodrin/oned/EAN8Writer.h"

#include "kodrin/core/Errors.h"

namespace Kodrin::OneD {

using namespace UPCEANTables;

namespace {
// That is 3 + 28 + 5 + 28 + 3 = 67 modules.
constexpr int CODE_WIDTH = 3 + (7 * 4) + 5 + (7 * 4) + 3;  // guards and eight 7-module digits
}

std::vector<bool> EAN8Writer::encode(const std::string& contents) {
  std::string digits = digitsOfLength(
      contents, 7, 8, "Requested contents should be 7 (without checksum digit) or 8 digits long, but got ");
  // Seven digits get their modulo-10 check digit appended; eight digits throw unless their last
  // digit is the correct check digit.
  if (digits.size() == 7)
    digits = CalculateChecksumDigitModulo10(digits);
  else if (!UPCEANTables::checkStandardUPCEANChecksum(digits))
    throw ArgumentException("Contents do not pass checksum");

  // pos adds up the widths that appendPattern returns, so each pattern starts where the last one
  // ended.
  std::vector<bool> result(CODE_WIDTH, false);
  int pos = appendPattern(result, 0, START_END_PATTERN, true);
  for (int i = 0; i <= 3; i++) pos += appendPattern(result, pos, L_PATTERNS[digits[i] - '0'], false);
  pos += appendPattern(result, pos, MIDDLE_PATTERN, false);
  // The right half reuses the L widths but starts with a bar instead of a space, which draws the
  // same widths with the colours swapped.
  for (int i = 4; i <= 7; i++) pos += appendPattern(result, pos, L_PATTERNS[digits[i] - '0'], true);
  appendPattern(result, pos, START_END_PATTERN, true);
  return result;
}

}  // namespace Kodrin::OneD
