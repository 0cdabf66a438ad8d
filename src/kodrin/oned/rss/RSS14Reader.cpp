// RSS-14 reading: the two halves of a symbol, each an outside character, a finder and an inside
// character, tallied over the rows of an image and paired by the mod-79 checksum.
#include "kodrin/oned/rss/RSS14Reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "kodrin/oned/RunWindow.h"
#include "kodrin/oned/rss/RSSUtils.h"

namespace Kodrin::OneD::RSS {

namespace {

// The character groups of ISO/IEC 24724 (tables of the RSS-14 outside and inside characters):
// per group, the number of even (outside) or odd (inside) width sets, the first value of the
// group, and the widest odd element.
constexpr int OUTSIDE_EVEN_TOTAL_SUBSET[5] = {1, 10, 34, 70, 126};
constexpr int INSIDE_ODD_TOTAL_SUBSET[4] = {4, 20, 48, 81};
constexpr int OUTSIDE_GSUM[5] = {0, 161, 961, 2015, 2715};
constexpr int INSIDE_GSUM[4] = {0, 336, 1036, 1516};
constexpr int OUTSIDE_ODD_WIDEST[5] = {8, 6, 4, 3, 1};
constexpr int INSIDE_ODD_WIDEST[4] = {2, 4, 6, 8};

// The nine finder patterns of RSS-14 (ISO/IEC 24724, finder table), module widths of
// elements 2 to 5 ... all fifteen modules wide with the first element.
constexpr std::array<int, 4> FINDER_PATTERNS[9] = {
    {3, 8, 2, 1}, {3, 5, 5, 1}, {3, 3, 7, 1}, {3, 1, 9, 1}, {2, 7, 4, 1},
    {2, 5, 6, 1}, {2, 3, 8, 1}, {1, 5, 7, 1}, {1, 3, 9, 1},
};
constexpr bool finderPatternsAreFourteenModules() {
  for (const auto& p : FINDER_PATTERNS)
    if (p[0] + p[1] + p[2] + p[3] != 14) return false;
  return true;
}
static_assert(finderPatternsAreFourteenModules());

}  // namespace

std::shared_ptr<Result> RSS14Reader::decodeRow(int rowNumber, const BitArray& row,
                                               const DecodeHintsPtr& hints) {
  addOrTally(possibleLeftPairs_, decodePair(row, false, rowNumber, hints));
  reversed_ = row;
  reversed_.reverse();
  addOrTally(possibleRightPairs_, decodePair(reversed_, true, rowNumber, hints));

  for (const auto& left : possibleLeftPairs_) {
    if (left.Count() <= 1) continue;
    for (const auto& right : possibleRightPairs_) {
      if (right.Count() > 1 && finderPatternsNear(left, right) && checkChecksum(left, right)) {
        if (auto result = constructResult(left, right)) return result;
      }
    }
  }
  return nullptr;
}

void RSS14Reader::reset() {
  possibleLeftPairs_.clear();
  possibleRightPairs_.clear();
}

void RSS14Reader::addOrTally(std::vector<Pair>& possiblePairs, const std::optional<Pair>& pair) {
  if (!pair) return;
  for (auto& other : possiblePairs) {
    if (other.Value() == pair->Value()) {
      other.incrementCount();
      return;
    }
  }
  possiblePairs.push_back(*pair);
}

std::shared_ptr<Result> RSS14Reader::constructResult(const Pair& leftPair, const Pair& rightPair) {
  const std::int64_t symbolValue = std::int64_t{4537077} * leftPair.Value() + rightPair.Value();
  if (symbolValue < 0 || symbolValue > 9'999'999'999'999) return nullptr;
  std::string text = std::to_string(symbolValue);
  text.insert(0, 13 - text.size(), '0');

  int checkDigit = 0;
  for (int i = 0; i < 13; ++i) {
    const int digit = text[static_cast<std::size_t>(i)] - '0';
    checkDigit += (i & 1) == 0 ? 3 * digit : digit;
  }
  checkDigit = (10 - checkDigit % 10) % 10;
  text += static_cast<char>('0' + checkDigit);

  const auto& leftPoints = leftPair.FinderPattern().ResultPoints();
  const auto& rightPoints = rightPair.FinderPattern().ResultPoints();
  return std::make_shared<Result>(std::move(text), std::nullopt,
                                  ResultPoints{leftPoints[0], leftPoints[1], rightPoints[0], rightPoints[1]},
                                  BarcodeFormat::RSS_14);
}

bool RSS14Reader::finderPatternsNear(const Pair& leftPair, const Pair& rightPair) {
  // The finder patterns' middles lie 45 modules apart in a symbol on one row, and at most about
  // 70 modules apart (one row above the other) in a stacked one; a finder pattern is 15 modules
  // wide. Pairs farther apart are pieces of different things (a page of text offers many pairs,
  // and one combination in 79 passes the checksum).
  const auto& l = leftPair.FinderPattern().ResultPoints();
  const auto& r = rightPair.FinderPattern().ResultPoints();
  const float width = (std::abs(l[1].X() - l[0].X()) + std::abs(r[1].X() - r[0].X())) / 2.0f + 1.0f;
  const float dx = (l[0].X() + l[1].X() - r[0].X() - r[1].X()) / 2.0f;
  const float dy = (l[0].Y() + l[1].Y() - r[0].Y() - r[1].Y()) / 2.0f;
  return std::hypot(dx, dy) <= MAX_FINDER_DISTANCE * width;
}

bool RSS14Reader::checkChecksum(const Pair& leftPair, const Pair& rightPair) {
  const int checkValue = static_cast<int>(
      (std::int64_t{leftPair.ChecksumPortion()} + 16 * std::int64_t{rightPair.ChecksumPortion()}) % 79);
  // 81 finder combinations share 79 check values: the two that would overflow are skipped.
  int targetCheckValue = 9 * leftPair.FinderPattern().Value() + rightPair.FinderPattern().Value();
  if (targetCheckValue > 72) --targetCheckValue;
  if (targetCheckValue > 8) --targetCheckValue;
  return checkValue == targetCheckValue;
}

std::optional<Pair> RSS14Reader::decodePair(const BitArray& row, bool right, int rowNumber,
                                            const DecodeHintsPtr& hints) {
  const auto startEnd = findFinderPattern(row, right);
  if (!startEnd) return std::nullopt;
  const auto pattern = parseFoundFinderPattern(row, rowNumber, right, *startEnd);
  if (!pattern) return std::nullopt;

  if (hints) {
    if (const auto* callback = hints->get<ResultPointCallback>(DecodeHintType::NEED_RESULT_POINT_CALLBACK);
        callback && *callback) {
      float center = static_cast<float>((*startEnd)[0] + (*startEnd)[1]) / 2.0f;
      if (right) center = static_cast<float>(row.Size() - 1) - center;  // back to the unreversed row
      (*callback)(ResultPoint(center, static_cast<float>(rowNumber)));
    }
  }

  const auto outside = decodeDataCharacter(row, *pattern, true);
  if (!outside) return std::nullopt;
  const auto inside = decodeDataCharacter(row, *pattern, false);
  if (!inside) return std::nullopt;
  return Pair(1597 * outside->Value() + inside->Value(),
              outside->ChecksumPortion() + 4 * inside->ChecksumPortion(), *pattern);
}

std::optional<DataCharacter> RSS14Reader::decodeDataCharacter(const BitArray& row,
                                                              const FinderPattern& pattern,
                                                              bool outsideChar) {
  auto& counters = getDataCharacterCounters();
  counters.fill(0);
  if (outsideChar) {
    if (!recordPatternInReverse(row, pattern.StartEnd()[0], counters)) return std::nullopt;
  } else {
    // From the finder's end itself, its first column: one column further would cut the first
    // element short, and lose it entirely at one pixel per module.
    if (!recordPattern(row, pattern.StartEnd()[1], counters)) return std::nullopt;
    std::reverse(counters.begin(), counters.end());
  }

  const int numModules = outsideChar ? 16 : 15;
  const float elementWidth = static_cast<float>(runLengthSum(counters)) / static_cast<float>(numModules);
  toModuleCounts(elementWidth, false);
  if (!adjustOddEvenCounts(outsideChar, numModules)) return std::nullopt;

  const auto& oddCounts = getOddCounts();
  const auto& evenCounts = getEvenCounts();
  int oddSum = 0;
  int oddChecksumPortion = 0;
  for (std::size_t i = oddCounts.size(); i-- > 0;) {
    oddChecksumPortion = oddChecksumPortion * 9 + oddCounts[i];
    oddSum += oddCounts[i];
  }
  int evenChecksumPortion = 0;
  int evenSum = 0;
  for (std::size_t i = evenCounts.size(); i-- > 0;) {
    evenChecksumPortion = evenChecksumPortion * 9 + evenCounts[i];
    evenSum += evenCounts[i];
  }
  const int checksumPortion = oddChecksumPortion + 3 * evenChecksumPortion;

  if (outsideChar) {
    if ((oddSum & 1) != 0 || oddSum > 12 || oddSum < 4) return std::nullopt;
    const auto group = static_cast<std::size_t>((12 - oddSum) / 2);
    const int oddWidest = OUTSIDE_ODD_WIDEST[group];
    const int evenWidest = 9 - oddWidest;
    const int vOdd = RSSUtils::getRSSvalue(oddCounts, oddWidest, false);
    const int vEven = RSSUtils::getRSSvalue(evenCounts, evenWidest, true);
    return DataCharacter(vOdd * OUTSIDE_EVEN_TOTAL_SUBSET[group] + vEven + OUTSIDE_GSUM[group],
                         checksumPortion);
  }
  if ((evenSum & 1) != 0 || evenSum > 10 || evenSum < 4) return std::nullopt;
  const auto group = static_cast<std::size_t>((10 - evenSum) / 2);
  const int oddWidest = INSIDE_ODD_WIDEST[group];
  const int evenWidest = 9 - oddWidest;
  const int vOdd = RSSUtils::getRSSvalue(oddCounts, oddWidest, true);
  const int vEven = RSSUtils::getRSSvalue(evenCounts, evenWidest, false);
  return DataCharacter(vEven * INSIDE_ODD_TOTAL_SUBSET[group] + vOdd + INSIDE_GSUM[group], checksumPortion);
}

std::optional<std::array<int, 2>> RSS14Reader::findFinderPattern(const BitArray& row,
                                                                 bool rightFinderPattern) {
  auto& counters = getDecodeFinderCounters();
  // The left half is searched from its first bar, the right half (on the reversed row) from its
  // first space.
  const int width = row.Size();
  int rowOffset = 0;
  while (rowOffset < width && row.get(rowOffset) == rightFinderPattern) ++rowOffset;
  if (rowOffset >= width) return std::nullopt;
  return findRunWindow(row, rowOffset, rightFinderPattern, counters,
                       [&](int, int) { return isFinderPattern(counters); });
}

std::optional<FinderPattern> RSS14Reader::parseFoundFinderPattern(const BitArray& row, int rowNumber,
                                                                  bool right,
                                                                  const std::array<int, 2>& startEnd) {
  // The search found elements 2 to 5; element 1 is the run before them (walking no further
  // left than the row's first column).
  const bool firstIsBlack = row.get(startEnd[0]);
  int firstElementStart = startEnd[0] - 1;
  while (firstElementStart >= 0 && firstIsBlack != row.get(firstElementStart)) --firstElementStart;
  ++firstElementStart;
  const int firstCounter = startEnd[0] - firstElementStart;

  auto& counters = getDecodeFinderCounters();
  std::copy_backward(counters.begin(), counters.end() - 1, counters.end());
  counters[0] = firstCounter;
  const auto value = parseFinderValue(counters, FINDER_PATTERNS);
  if (!value) return std::nullopt;

  int start = firstElementStart;
  int end = startEnd[1];
  if (right) {
    // Image columns of the unreversed row.
    start = row.Size() - 1 - start;
    end = row.Size() - 1 - end;
  }
  return FinderPattern(*value, {firstElementStart, startEnd[1]}, start, end, rowNumber);
}

bool RSS14Reader::adjustOddEvenCounts(bool outsideChar, int numModules) {
  const int oddSum = count(getOddCounts());
  const int evenSum = count(getEvenCounts());
  bool incrementOdd = false;
  bool decrementOdd = false;
  bool incrementEven = false;
  bool decrementEven = false;
  if (outsideChar) {
    if (oddSum > 12)
      decrementOdd = true;
    else if (oddSum < 4)
      incrementOdd = true;
    if (evenSum > 12)
      decrementEven = true;
    else if (evenSum < 4)
      incrementEven = true;
  } else {
    if (oddSum > 11)
      decrementOdd = true;
    else if (oddSum < 5)
      incrementOdd = true;
    if (evenSum > 10)
      decrementEven = true;
    else if (evenSum < 4)
      incrementEven = true;
  }
  const int mismatch = oddSum + evenSum - numModules;
  // Outside characters have an even odd-sum, inside characters an odd one; the even sum is even.
  const bool oddParityBad = (oddSum & 1) == (outsideChar ? 1 : 0);
  const bool evenParityBad = (evenSum & 1) == 1;
  return applyAdjustment(mismatch, oddParityBad, evenParityBad, incrementOdd, decrementOdd, incrementEven,
                         decrementEven);
}

}  // namespace Kodrin::OneD::RSS
