// EAN-8 digits: four L digits, the centre guard, four L digits.
#include "kodrin/oned/EAN8Reader.h"

#include "kodrin/oned/UPCEANTables.h"

namespace Kodrin::OneD {

using namespace UPCEANTables;

int EAN8Reader::decodeMiddle(const BitArray& row, const GuardRange& startRange, std::string& result) {
  auto& counters = decodeMiddleCounters_;
  counters = {};
  const int end = row.Size();
  int rowOffset = startRange[1];

  for (int x = 0; x < 4 && rowOffset < end; ++x) {
    auto bestMatch = decodeDigit(row, counters, rowOffset, L_PATTERNS);
    if (!bestMatch) return -1;
    result += static_cast<char>('0' + *bestMatch);
    rowOffset += widthOf(counters);
  }

  std::array<int, 5> middleCounters{};
  auto middleRange = findGuardPattern(row, rowOffset, true, MIDDLE_PATTERN, middleCounters);
  if (!middleRange) return -1;
  rowOffset = (*middleRange)[1];

  for (int x = 0; x < 4 && rowOffset < end; ++x) {
    auto bestMatch = decodeDigit(row, counters, rowOffset, L_PATTERNS);
    if (!bestMatch) return -1;
    result += static_cast<char>('0' + *bestMatch);
    rowOffset += widthOf(counters);
  }
  return rowOffset;
}

}  // namespace Kodrin::OneD
