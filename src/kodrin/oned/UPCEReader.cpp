// UPC-E digits, its number system and check digit from the parity pattern, and its expansion to
// UPC-A.
#include "kodrin/oned/UPCEReader.h"

#include "kodrin/core/Errors.h"
#include "kodrin/oned/UPCEANTables.h"

namespace Kodrin::OneD {

using namespace UPCEANTables;

namespace {

// The parity of the six digits (bit 5 = first, set = G) for number system 0 and 1 and each check
// digit 0..9 (the UPC-E table of ISO/IEC 15420).
constexpr int NUMSYS_AND_CHECK_DIGIT_PATTERNS[2][10] = {
    {0x38, 0x34, 0x32, 0x31, 0x2C, 0x26, 0x23, 0x2A, 0x29, 0x25},
    {0x07, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A},
};

// Number system 0 is tried before 1, and check digits in ascending order, so the first equal entry
// wins. A match puts the number system before the six digits and the check digit after them,
// giving 8 characters.
bool determineNumSysAndCheckDigit(std::string& result, int lgPatternFound) {
  for (int numSys = 0; numSys <= 1; ++numSys) {
    for (int d = 0; d < 10; ++d) {
      if (lgPatternFound == NUMSYS_AND_CHECK_DIGIT_PATTERNS[numSys][d]) {
        result.insert(result.begin(), static_cast<char>('0' + numSys));
        result += static_cast<char>('0' + d);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// Reads the six digits that follow the start guard and gathers their parities in lgPatternFound. A
// result of -1 means the digits, or their parity pattern, were not recognized.
int UPCEReader::decodeMiddle(const BitArray& row, const GuardRange& startRange, std::string& result) {
  decodeMiddleCounters_ = {};
  int lgPatternFound = 0;
  const int rowOffset = decodeDigits(row, startRange[1], 6, true, result, lgPatternFound);
  if (rowOffset < 0 || !determineNumSysAndCheckDigit(result, lgPatternFound)) return -1;
  return rowOffset;
}

std::optional<GuardRange> UPCEReader::decodeEnd(const BitArray& row, int endStart) const {
  std::array<int, 6> counters{};
  return findGuardPattern(row, endStart, true, MIDDLE_END_PATTERN, counters);
}

bool UPCEReader::checkChecksum(std::string_view s) const {
  // A shorter text would make convertUPCEtoUPCA throw, so it is refused here instead.
  if (s.size() < 8) return false;
  return checkStandardUPCEANChecksum(convertUPCEtoUPCA(s));
}

std::string UPCEReader::convertUPCEtoUPCA(std::string_view upce) {
  // Only the length is checked, and any characters after the eighth are ignored.
  if (upce.size() < 8) throw IndexOutOfRangeException();
  const std::string_view c = upce.substr(1, 6);
  const char last = c[5];
  std::string result;
  result.reserve(12);
  result += upce[0];
  // The sixth digit decides where the zeros go. For "04252614", c is "425261" and last is '1',
  // giving 0 + 42 + 1 + 0000 + 526 + 4 = "042100005264".
  switch (last) {
    case '0':
    case '1':
    case '2':
      result.append(c.substr(0, 2)).append(1, last).append("0000").append(c.substr(2, 3));
      break;
    case '3':
      result.append(c.substr(0, 3)).append("00000").append(c.substr(3, 2));
      break;
    case '4':
      result.append(c.substr(0, 4)).append("00000").append(1, c[4]);
      break;
    default:
      result.append(c.substr(0, 5)).append("0000").append(1, last);
      break;
  }
  result += upce[7];
  return result;
}

}  // namespace Kodrin::OneD
