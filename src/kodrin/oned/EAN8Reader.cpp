// EAN-8 digits: four L digits, the centre guard, four L digits.
#include "kodrin/oned/EAN8Reader.h"

#include "kodrin/oned/UPCEANTables.h"

namespace Kodrin::OneD {

using namespace UPCEANTables;

int EAN8Reader::decodeMiddle(const BitArray& row, const GuardRange& startRange, std::string& result) {
  decodeMiddleCounters_ = {};
  int unused = 0;
  const int rowOffset = decodeDigits(row, startRange[1], 4, false, result, unused);
  if (rowOffset < 0) return -1;

  std::array<int, 5> middleCounters{};
  auto middleRange = findGuardPattern(row, rowOffset, true, MIDDLE_PATTERN, middleCounters);
  if (!middleRange) return -1;
  return decodeDigits(row, (*middleRange)[1], 4, false, result, unused);
}

}  // namespace Kodrin::OneD
