// RSS Expanded reading: finder search with odd and even (mirrored) finders, data characters with
// their checksum weights, the mod-211 check, and the joining of stored rows for stacked symbols.
#include "kodrin/oned/rss/expanded/RSSExpandedReader.h"

#include <algorithm>
#include <cmath>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/RunWindow.h"
#include "kodrin/oned/rss/RSSUtils.h"
#include "kodrin/oned/rss/expanded/BitArrayBuilder.h"
#include "kodrin/oned/rss/expanded/decoders/AbstractExpandedDecoder.h"

namespace Kodrin::OneD::RSS::Expanded {

namespace {

// Character groups of RSS Expanded (ISO/IEC 24724, table of the expanded data characters): the
// widest odd element, the number of even width sets and the first value of each group.
constexpr int SYMBOL_WIDEST[5] = {7, 5, 4, 3, 1};
constexpr int EVEN_TOTAL_SUBSET[5] = {4, 20, 52, 104, 204};
constexpr int GSUM[5] = {0, 348, 1388, 2948, 3988};

// The six finder patterns A to F (ISO/IEC 24724, RSS Expanded finder table), module widths of
// elements 1 to 5 ... 15 modules each with the fifth.
constexpr std::array<int, 4> FINDER_PATTERNS[6] = {
    {1, 8, 4, 1},  // A
    {3, 6, 4, 1},  // B
    {3, 4, 6, 1},  // C
    {3, 2, 8, 1},  // D
    {2, 6, 5, 1},  // E
    {2, 2, 9, 1},  // F
};
constexpr bool finderPatternsAreFourteenModules() {
  for (const auto& p : FINDER_PATTERNS)
    if (p[0] + p[1] + p[2] + p[3] != 14) return false;
  return true;
}
static_assert(finderPatternsAreFourteenModules());

// Checksum weights: WEIGHTS[r][c] = 3^(8r + c) mod 211 (ISO/IEC 24724, RSS Expanded checksum
// weight table), generated rather than copied.
constexpr std::array<std::array<int, 8>, 23> makeWeights() {
  std::array<std::array<int, 8>, 23> weights{};
  int w = 1;
  for (auto& row : weights)
    for (auto& cell : row) {
      cell = w;
      w = w * 3 % 211;
    }
  return weights;
}
constexpr auto WEIGHTS = makeWeights();
static_assert(WEIGHTS[0][5] == 32 && WEIGHTS[0][7] == 77 && WEIGHTS[1][0] == 20 && WEIGHTS[1][2] == 180);

constexpr int A = RSSExpandedReader::FINDER_PAT_A;
constexpr int B = RSSExpandedReader::FINDER_PAT_B;
constexpr int C = RSSExpandedReader::FINDER_PAT_C;
constexpr int D = RSSExpandedReader::FINDER_PAT_D;
constexpr int E = RSSExpandedReader::FINDER_PAT_E;
constexpr int F = RSSExpandedReader::FINDER_PAT_F;
// The finder sequences a symbol may have, by its number of pairs (ISO/IEC 24724, finder
// sequence table).
const std::vector<std::vector<int>>& finderPatternSequences() {
  static const std::vector<std::vector<int>> sequences = {
      {A, A},
      {A, B, B},
      {A, C, B, D},
      {A, E, B, D, C},
      {A, E, B, D, D, F},
      {A, E, B, D, E, F, F},
      {A, A, B, B, C, C, D, D},
      {A, A, B, B, C, C, D, E, E},
      {A, A, B, B, C, C, D, E, F, F},
      {A, A, B, B, C, D, D, E, E, F, F},
  };
  return sequences;
}

bool isNotA1left(const RSS::FinderPattern& pattern, bool isOddPattern, bool leftChar) {
  // The first character of a symbol is the check character, which weighs nothing.
  return !(pattern.Value() == 0 && isOddPattern && leftChar);
}

}  // namespace

std::shared_ptr<Result> RSSExpandedReader::decodeRow(int rowNumber, const BitArray& row,
                                                     const DecodeHintsPtr&) {
  // A stacked row may begin with an even pair, so a failed attempt is repeated from that side.
  pairs_.clear();
  startFromEven_ = false;
  if (decodeRow2pairs(rowNumber, row)) {
    if (auto result = constructResult(pairs_)) return result;
  }
  pairs_.clear();
  startFromEven_ = true;
  if (decodeRow2pairs(rowNumber, row)) return constructResult(pairs_);
  return nullptr;
}

void RSSExpandedReader::reset() {
  pairs_.clear();
  rows_.clear();
}

bool RSSExpandedReader::decodeRow2pairs(int rowNumber, const BitArray& row) {
  while (auto pair = retrieveNextPair(row, rowNumber)) pairs_.push_back(*pair);
  if (pairs_.empty()) return false;
  // The checksum is mod 211: among the many rows and joins of a busy or slanted image some pass
  // it by chance, so a symbol must also have the finder sequence its length prescribes.
  if (checkChecksum() && isCompleteSequence(pairs_)) return true;

  const bool tryStackedDecode = !rows_.empty();
  storeRow(rowNumber, false);
  if (tryStackedDecode) {
    if (checkRows(false)) return true;
    if (checkRows(true)) return true;
  }
  return false;
}

bool RSSExpandedReader::checkRows(bool reverse) {
  if (rows_.size() > static_cast<std::size_t>(MAX_ROWS)) {
    rows_.clear();
    return false;
  }
  pairs_.clear();
  if (reverse) std::reverse(rows_.begin(), rows_.end());
  std::vector<const ExpandedRow*> collected;
  int budget = MAX_COMBINATIONS;
  const bool found = checkRows(collected, 0, budget);
  if (reverse) std::reverse(rows_.begin(), rows_.end());
  return found;
}

bool RSSExpandedReader::checkRows(std::vector<const ExpandedRow*>& collectedRows, std::size_t currentRow,
                                  int& budget) {
  for (std::size_t i = currentRow; i < rows_.size(); ++i) {
    if (--budget < 0) return false;
    const ExpandedRow& row = rows_[i];
    pairs_.clear();
    for (const ExpandedRow* collected : collectedRows)
      pairs_.insert(pairs_.end(), collected->Pairs().begin(), collected->Pairs().end());
    pairs_.insert(pairs_.end(), row.Pairs().begin(), row.Pairs().end());
    if (!isValidSequence(pairs_)) continue;
    if (checkChecksum() && isCompleteSequence(pairs_)) return true;
    collectedRows.push_back(&row);
    const bool found = checkRows(collectedRows, i + 1, budget);
    collectedRows.pop_back();
    if (found) return true;
  }
  return false;
}

bool RSSExpandedReader::isValidSequence(const std::vector<ExpandedPair>& pairs) {
  for (const auto& sequence : finderPatternSequences()) {
    if (pairs.size() > sequence.size()) continue;
    bool matches = true;
    for (std::size_t j = 0; j < pairs.size(); ++j) {
      if (pairs[j].FinderPattern().Value() != sequence[j]) {
        matches = false;
        break;
      }
    }
    if (matches) return true;
  }
  return false;
}

bool RSSExpandedReader::isCompleteSequence(const std::vector<ExpandedPair>& pairs) {
  if (pairs.size() < 2) return false;
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i)
    if (!pairs[i].RightChar()) return false;
  // The table holds one sequence per symbol length, from two pairs up.
  const auto& sequences = finderPatternSequences();
  const std::size_t index = pairs.size() - 2;
  if (index >= sequences.size()) return false;
  const auto& sequence = sequences[index];
  if (sequence.size() != pairs.size()) return false;
  for (std::size_t j = 0; j < pairs.size(); ++j)
    if (pairs[j].FinderPattern().Value() != sequence[j]) return false;
  return true;
}

void RSSExpandedReader::storeRow(int rowNumber, bool wasReversed) {
  // Where the row goes (rows are ordered by row number), unless a neighbour is the same row.
  std::size_t insertPos = 0;
  bool prevIsSame = false;
  bool nextIsSame = false;
  while (insertPos < rows_.size()) {
    const ExpandedRow& erow = rows_[insertPos];
    if (erow.RowNumber() > rowNumber) {
      nextIsSame = erow.IsEquivalent(pairs_);
      break;
    }
    prevIsSame = erow.IsEquivalent(pairs_);
    ++insertPos;
  }
  if (nextIsSame || prevIsSame) return;
  // A partial read of a row already stored adds nothing.
  if (isPartialRow(pairs_, rows_)) return;
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(insertPos),
               ExpandedRow(pairs_, rowNumber, wasReversed));
  removePartialRows(pairs_, rows_);
}

void RSSExpandedReader::removePartialRows(const std::vector<ExpandedPair>& pairs,
                                          std::vector<ExpandedRow>& rows) {
  std::erase_if(rows, [&](const ExpandedRow& r) {
    if (r.Pairs().size() == pairs.size()) return false;
    return std::all_of(r.Pairs().begin(), r.Pairs().end(), [&](const ExpandedPair& p) {
      return std::find(pairs.begin(), pairs.end(), p) != pairs.end();
    });
  });
}

bool RSSExpandedReader::isPartialRow(const std::vector<ExpandedPair>& pairs,
                                     const std::vector<ExpandedRow>& rows) {
  return std::any_of(rows.begin(), rows.end(), [&](const ExpandedRow& r) {
    return std::all_of(pairs.begin(), pairs.end(), [&](const ExpandedPair& p) {
      return std::find(r.Pairs().begin(), r.Pairs().end(), p) != r.Pairs().end();
    });
  });
}

std::shared_ptr<Result> RSSExpandedReader::constructResult(const std::vector<ExpandedPair>& pairs) {
  if (pairs.empty() || !pairs.front().RightChar()) return nullptr;
  const BitArray binary = BitArrayBuilder::buildBitArray(pairs);
  std::optional<std::string> resultingString;
  try {
    auto decoder = Decoders::AbstractExpandedDecoder::createDecoder(binary);
    resultingString = decoder->parseInformation();
  } catch (const FormatException&) {
    return nullptr;
  } catch (const IndexOutOfRangeException&) {
    return nullptr;  // a payload too short for its method's header
  }
  if (!resultingString) return nullptr;

  const auto& firstPoints = pairs.front().FinderPattern().ResultPoints();
  const auto& lastPoints = pairs.back().FinderPattern().ResultPoints();
  return std::make_shared<Result>(std::move(resultingString), std::nullopt,
                                  ResultPoints{firstPoints[0], firstPoints[1], lastPoints[0], lastPoints[1]},
                                  BarcodeFormat::RSS_EXPANDED);
}

bool RSSExpandedReader::checkChecksum() const {
  const ExpandedPair& firstPair = pairs_.front();
  const DataCharacter& checkCharacter = firstPair.LeftChar();
  if (!firstPair.RightChar()) return false;

  int checksum = firstPair.RightChar()->ChecksumPortion();
  int s = 2;
  for (std::size_t i = 1; i < pairs_.size(); ++i) {
    checksum += pairs_[i].LeftChar().ChecksumPortion();
    ++s;
    if (pairs_[i].RightChar()) {
      checksum += pairs_[i].RightChar()->ChecksumPortion();
      ++s;
    }
  }
  checksum %= 211;
  return 211 * (s - 4) + checksum == checkCharacter.Value();
}

int RSSExpandedReader::getNextSecondBar(const BitArray& row, int initialPos) {
  if (row.get(initialPos)) return row.getNextSet(row.getNextUnset(initialPos));
  return row.getNextUnset(row.getNextSet(initialPos));
}

std::optional<ExpandedPair> RSSExpandedReader::retrieveNextPair(const BitArray& row, int rowNumber) {
  bool isOddPattern = pairs_.size() % 2 == 0;
  if (startFromEven_) isOddPattern = !isOddPattern;

  std::optional<RSS::FinderPattern> pattern;
  int forcedOffset = -1;
  while (!pattern) {
    if (!findNextPair(row, forcedOffset)) return std::nullopt;
    pattern = parseFoundFinderPattern(row, rowNumber, isOddPattern);
    if (!pattern) forcedOffset = getNextSecondBar(row, startEnd_[0]);
  }

  const auto leftChar = decodeDataCharacter(row, *pattern, isOddPattern, true);
  if (!leftChar) return std::nullopt;
  if (!pairs_.empty() && pairs_.back().MustBeLast()) return std::nullopt;
  // A stacked row gives no way to know whether this pair ends the symbol, so any pair may.
  const auto rightChar = decodeDataCharacter(row, *pattern, isOddPattern, false);
  return ExpandedPair(*leftChar, rightChar, *pattern, true);
}

bool RSSExpandedReader::findNextPair(const BitArray& row, int forcedOffset) {
  auto& counters = getDecodeFinderCounters();
  const int width = row.Size();
  int rowOffset;
  if (forcedOffset >= 0)
    rowOffset = forcedOffset;
  else if (pairs_.empty())
    rowOffset = 0;
  else
    rowOffset = pairs_.back().FinderPattern().StartEnd()[1];

  bool searchingEvenPair = pairs_.size() % 2 != 0;
  if (startFromEven_) searchingEvenPair = !searchingEvenPair;

  if (rowOffset >= width) return false;
  rowOffset = row.getNextSet(rowOffset);  // the search begins with a bar
  if (rowOffset >= width) return false;
  // An even pair's finder is mirrored: its runs are tested right to left, and stay so on a match.
  const auto found = findRunWindow(row, rowOffset, false, counters, [&](int, int) {
    if (searchingEvenPair) std::reverse(counters.begin(), counters.end());
    if (isFinderPattern(counters)) return true;
    if (searchingEvenPair) std::reverse(counters.begin(), counters.end());
    return false;
  });
  if (!found) return false;
  startEnd_ = *found;
  return true;
}

std::optional<RSS::FinderPattern> RSSExpandedReader::parseFoundFinderPattern(const BitArray& row,
                                                                             int rowNumber, bool oddPattern) {
  int firstCounter;
  int start;
  int end;
  if (oddPattern) {
    // Element 1 is the space before the runs found, walking no further left than column 0.
    int firstElementStart = startEnd_[0] - 1;
    while (firstElementStart >= 0 && !row.get(firstElementStart)) --firstElementStart;
    ++firstElementStart;
    firstCounter = startEnd_[0] - firstElementStart;
    start = firstElementStart;
    end = startEnd_[1];
  } else {
    // Mirrored: element 1 is the bar after them.
    start = startEnd_[0];
    end = startEnd_[1] + 1 < row.Size() ? row.getNextUnset(startEnd_[1] + 1) : row.Size();
    firstCounter = end - startEnd_[1];
  }
  auto& counters = getDecodeFinderCounters();
  std::copy_backward(counters.begin(), counters.end() - 1, counters.end());
  counters[0] = firstCounter;
  const auto value = parseFinderValue(counters, FINDER_PATTERNS);
  if (!value) return std::nullopt;
  return RSS::FinderPattern(*value, {start, end}, start, end, rowNumber);
}

std::optional<DataCharacter> RSSExpandedReader::decodeDataCharacter(const BitArray& row,
                                                                    const RSS::FinderPattern& pattern,
                                                                    bool isOddPattern, bool leftChar) {
  auto& counters = getDataCharacterCounters();
  counters.fill(0);
  if (leftChar) {
    if (!recordPatternInReverse(row, pattern.StartEnd()[0], counters)) return std::nullopt;
  } else {
    if (!recordPattern(row, pattern.StartEnd()[1], counters)) return std::nullopt;
    std::reverse(counters.begin(), counters.end());
  }

  constexpr int numModules = 17;
  const float elementWidth = static_cast<float>(runLengthSum(counters)) / static_cast<float>(numModules);
  // The character must have about the module size of its finder (15 modules).
  const float expectedElementWidth =
      static_cast<float>(pattern.StartEnd()[1] - pattern.StartEnd()[0]) / 15.0f;
  if (!(std::abs(elementWidth - expectedElementWidth) / expectedElementWidth <= 0.3f)) return std::nullopt;
  if (!toModuleCounts(elementWidth, true)) return std::nullopt;
  if (!adjustOddEvenCounts(numModules)) return std::nullopt;

  const auto& oddCounts = getOddCounts();
  const auto& evenCounts = getEvenCounts();
  const int weightRowNumber = 4 * pattern.Value() + (isOddPattern ? 0 : 2) + (leftChar ? 0 : 1) - 1;
  const bool weighed = isNotA1left(pattern, isOddPattern, leftChar);
  int oddSum = 0;
  int oddChecksumPortion = 0;
  int evenChecksumPortion = 0;
  for (std::size_t i = oddCounts.size(); i-- > 0;) {
    if (weighed) {
      const auto& weights = WEIGHTS[static_cast<std::size_t>(weightRowNumber)];
      oddChecksumPortion += oddCounts[i] * weights[2 * i];
      evenChecksumPortion += evenCounts[i] * weights[2 * i + 1];
    }
    oddSum += oddCounts[i];
  }
  const int checksumPortion = oddChecksumPortion + evenChecksumPortion;

  if ((oddSum & 1) != 0 || oddSum > 13 || oddSum < 4) return std::nullopt;
  const auto group = static_cast<std::size_t>((13 - oddSum) / 2);
  const int oddWidest = SYMBOL_WIDEST[group];
  const int evenWidest = 9 - oddWidest;
  const int vOdd = RSSUtils::getRSSvalue(oddCounts, oddWidest, true);
  const int vEven = RSSUtils::getRSSvalue(evenCounts, evenWidest, false);
  return DataCharacter(vOdd * EVEN_TOTAL_SUBSET[group] + vEven + GSUM[group], checksumPortion);
}

bool RSSExpandedReader::adjustOddEvenCounts(int numModules) {
  const int oddSum = count(getOddCounts());
  const int evenSum = count(getEvenCounts());
  const bool incrementOdd = oddSum < 4;
  const bool decrementOdd = oddSum > 13;
  const bool incrementEven = evenSum < 4;
  const bool decrementEven = evenSum > 13;
  const int mismatch = oddSum + evenSum - numModules;
  // Odd elements sum to an even count, even elements to an odd one.
  const bool oddParityBad = (oddSum & 1) == 1;
  const bool evenParityBad = (evenSum & 1) == 0;
  return applyAdjustment(mismatch, oddParityBad, evenParityBad, incrementOdd, decrementOdd, incrementEven,
                         decrementEven);
}

}  // namespace Kodrin::OneD::RSS::Expanded
