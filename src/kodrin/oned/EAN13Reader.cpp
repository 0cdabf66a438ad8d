// EAN-13 digits: six L/G digits, the centre guard, six L digits.
#include "kodrin/oned/EAN13Reader.h"

#include "kodrin/oned/UPCEANTables.h"

namespace Kodrin::OneD {

using namespace UPCEANTables;

// Reads the six left-hand digits while recording their L/G parities, then turns those parities
// into the leading digit, finds the centre guard and reads six more digits. It returns the offset
// that the last decodeDigits call gives, or -1 when any step fails.
int EAN13Reader::decodeMiddle(const BitArray& row, const GuardRange& startRange, std::string& result) {
  decodeMiddleCounters_ = {};
  int lgPatternFound = 0;
  int rowOffset = decodeDigits(row, startRange[1], 6, true, result, lgPatternFound);
  if (rowOffset < 0 || !determineFirstDigit(result, lgPatternFound)) return -1;

  std::array<int, 5> middleCounters{};
  // The centre guard search starts where the left-hand digits ended.
  auto middleRange = findGuardPattern(row, rowOffset, true, MIDDLE_PATTERN, middleCounters);
  if (!middleRange) return -1;
  int unused = 0;
  return decodeDigits(row, (*middleRange)[1], 6, false, result, unused);
}

bool EAN13Reader::determineFirstDigit(std::string& result, int lgPatternFound) {
  for (int d = 0; d < 10; ++d) {
    if (lgPatternFound == FIRST_DIGIT_ENCODINGS[d]) {
      // The leading digit is not drawn as bars, so it goes in front of the six digits already
      // read.
      result.insert(result.begin(), static_cast<char>('0' + d));
      return true;
    }
  }
  return false;
}

}  // namespace Kodrin::OneD
