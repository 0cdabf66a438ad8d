// EAN-13 digits: six L/G digits, the centre guard, six L digits.
#include "kodrin/oned/EAN13Reader.h"

#include "kodrin/oned/UPCEANTables.h"

namespace Kodrin::OneD {

using namespace UPCEANTables;

int EAN13Reader::decodeMiddle(const BitArray& row, const GuardRange& startRange, std::string& result) {
  auto& counters = decodeMiddleCounters_;
  counters = {};
  const int end = row.Size();
  int rowOffset = startRange[1];
  int lgPatternFound = 0;

  for (int x = 0; x < 6 && rowOffset < end; ++x) {
    auto bestMatch = decodeDigit(row, counters, rowOffset, L_AND_G_PATTERNS);
    if (!bestMatch) return -1;
    result += static_cast<char>('0' + *bestMatch % 10);
    rowOffset += widthOf(counters);
    if (*bestMatch >= 10) lgPatternFound |= 1 << (5 - x);
  }
  if (!determineFirstDigit(result, lgPatternFound)) return -1;

  std::array<int, 5> middleCounters{};
  auto middleRange = findGuardPattern(row, rowOffset, true, MIDDLE_PATTERN, middleCounters);
  if (!middleRange) return -1;
  rowOffset = (*middleRange)[1];

  for (int x = 0; x < 6 && rowOffset < end; ++x) {
    auto bestMatch = decodeDigit(row, counters, rowOffset, L_PATTERNS);
    if (!bestMatch) return -1;
    result += static_cast<char>('0' + *bestMatch);
    rowOffset += widthOf(counters);
  }
  return rowOffset;
}

bool EAN13Reader::determineFirstDigit(std::string& result, int lgPatternFound) {
  for (int d = 0; d < 10; ++d) {
    if (lgPatternFound == FIRST_DIGIT_ENCODINGS[d]) {
      result.insert(result.begin(), static_cast<char>('0' + d));
      return true;
    }
  }
  return false;
}

}  // namespace Kodrin::OneD
