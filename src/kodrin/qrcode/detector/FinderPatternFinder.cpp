// Finder pattern search: row scan, cross-checks, centre merging and the choice of the best three.
#include "kodrin/qrcode/detector/FinderPatternFinder.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "kodrin/common/detector/RunCrossCheck.h"
#include "kodrin/core/Checked.h"
#include "kodrin/core/Deadline.h"

namespace Kodrin::QrCode::Internal {

namespace {

using Common::Detector::centerFromEnd;
using Common::Detector::pixelUnchecked;

int sum(const std::array<int, 5>& counts) noexcept {
  // Runs are bounded by the image width, itself below 2^28, so the sum cannot overflow.
  return counts[0] + counts[1] + counts[2] + counts[3] + counts[4];
}

}  // namespace

FinderPatternFinder::FinderPatternFinder(const BitMatrix& matrix, ResultPointCallback callback)
    : image(matrix), resultPointCallback(std::move(callback)) {}

std::optional<FinderPatternInfo> FinderPatternFinder::find(const DecodeHints* hints) {
  const bool tryHarder = hints != nullptr && hints->has(DecodeHintType::TRY_HARDER);
  const bool pureBarcode = hints != nullptr && hints->has(DecodeHintType::PURE_BARCODE);
  const int maxI = image.Height();
  const int maxJ = image.Width();
  // Skip rows while searching: a symbol of MAX_MODULES modules filling 3/4 of the height still
  // gets about three scan lines through each finder pattern's centre module.
  int iSkip = (3 * maxI) / (4 * MAX_MODULES);
  if (iSkip < MIN_SKIP || tryHarder) iSkip = MIN_SKIP;

  bool done = false;
  for (int i = iSkip - 1; i < maxI && !done; i += iSkip) {
    if (deadlineReached(hints)) return std::nullopt;
    scanRow(i, [&](const std::array<int, 5>& stateCount, int j) {
      if (!handlePossibleCenter(stateCount, i, j, pureBarcode)) return RowScan::Rejected;
      if (j == maxJ) {
        // Confirmed at the row's end.
        iSkip = stateCount[0];
        if (hasSkipped) done = haveMultiplyConfirmedCenters();
        return RowScan::Accepted;
      }
      // Found one: scan every other row from now on.
      iSkip = 2;
      if (hasSkipped) {
        done = haveMultiplyConfirmedCenters();
      } else {
        int rowSkip = findRowSkip();
        if (rowSkip > stateCount[2]) {
          // Skip towards the row of the third pattern, predicted from the first two.
          i += rowSkip - stateCount[2] - iSkip;
          return RowScan::EndRow;
        }
      }
      return RowScan::Accepted;
    });
  }

  auto patternInfo = selectBestPatterns();
  if (!patternInfo) return std::nullopt;
  return orderedPatternInfo(*patternInfo);
}

std::array<FinderPattern, 3> orderedPatterns(const std::array<FinderPattern, 3>& patterns) {
  std::array<ResultPoint, 3> points = {patterns[0], patterns[1], patterns[2]};
  ResultPoint::orderBestPatterns(points);
  // orderBestPatterns moves points; carry each finder pattern along with its point.
  std::array<FinderPattern, 3> ordered = patterns;
  std::array<bool, 3> used{};
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t m = 0; m < 3; ++m) {
      if (!used[m] && patterns[m].toResultPoint() == points[k]) {
        ordered[k] = patterns[m];
        used[m] = true;
        break;
      }
    }
  }
  return ordered;
}

FinderPatternInfo orderedPatternInfo(const std::array<FinderPattern, 3>& patterns) {
  return FinderPatternInfo(orderedPatterns(patterns));
}

void FinderPatternFinder::rowRuns(int y) {
  runs.clear();
  const int width = image.Width();
  const std::uint32_t* words = image.Bits().data() + static_cast<std::size_t>(y) * image.RowSize();
  const int wordCount = (width + 31) / 32;
  runsStart = width;
  int last = -1;             // where the current run started, once the first dark pixel is found
  std::uint32_t before = 0;  // the pixel left of the word; light before the row
  for (int k = 0; k < wordCount; ++k) {
    const std::uint32_t word = words[k];
    // Bit b is set where pixel 32k + b differs from its left neighbour.
    std::uint32_t changes = word ^ ((word << 1) | before);
    before = word >> 31;
    if (k == wordCount - 1 && (width & 31) != 0) changes &= (1u << (width & 31)) - 1u;  // padding
    while (changes != 0) {
      const int x = 32 * k + std::countr_zero(changes);
      changes &= changes - 1;
      if (last < 0)
        runsStart = x;  // a row starts light, so its first change is to dark
      else
        runs.push_back(x - last);
      last = x;
    }
  }
  if (last >= 0) runs.push_back(width - last);
}

void FinderPatternFinder::scanRow(int i,
                                  const std::function<RowScan(const std::array<int, 5>&, int)>& onCross) {
  // The row a run at time: every window of five runs that ends on a dark run, in the order a
  // pixel walk meets them (j being the column after the window). runs[k] is dark for even k.
  // After an accepted window the next one starts on the second dark run after it, as a walker
  // that starts counting afresh on the light run that follows finds it.
  rowRuns(i);
  std::size_t next = 4;
  int j = runsStart;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    j += runs[k];
    if (k < next || (k & 1) != 0) continue;
    // The centre run of a finder pattern is longer than each of the other four (as
    // foundPatternCross requires): a cheap test that most windows of a busy row fail.
    const int centre = runs[k - 2];
    if (centre <= runs[k - 4] || centre <= runs[k - 3] || centre <= runs[k - 1] || centre <= runs[k])
      continue;
    const std::array<int, 5> window = {runs[k - 4], runs[k - 3], centre, runs[k - 1], runs[k]};
    if (!foundPatternCross(window)) continue;
    const RowScan outcome = onCross(window, j);
    if (outcome == RowScan::EndRow) return;
    if (outcome == RowScan::Accepted) next = k + 6;
  }
}

bool FinderPatternFinder::foundPatternCross(const std::array<int, 5>& stateCount) noexcept {
  // Every pattern that passes the test below has its centre run longer than each other run (the
  // outer runs stay under 1.5 modules, the centre over 1.5), so on a busy row most windows stop
  // at these four comparisons. A zero centre run stops here too, as it must.
  const int centre = stateCount[2];
  if (centre <= stateCount[0] || centre <= stateCount[1] || centre <= stateCount[3] ||
      centre <= stateCount[4])
    return false;
  std::int64_t totalModuleSize = 0;
  for (int count : stateCount) {
    if (count == 0) return false;
    totalModuleSize += count;
  }
  if (totalModuleSize < 7) return false;
  // 64-bit fixed point: a run can be as long as the image is wide.
  const std::int64_t moduleSize = (totalModuleSize << INTEGER_MATH_SHIFT) / 7;
  const std::int64_t maxVariance = moduleSize / 2;
  auto run = [&](std::size_t k) { return static_cast<std::int64_t>(stateCount[k]) << INTEGER_MATH_SHIFT; };
  // Every run within half a module of 1:1:3:1:1.
  return std::llabs(moduleSize - run(0)) < maxVariance && std::llabs(moduleSize - run(1)) < maxVariance &&
         std::llabs(3 * moduleSize - run(2)) < 3 * maxVariance &&
         std::llabs(moduleSize - run(3)) < maxVariance && std::llabs(moduleSize - run(4)) < maxVariance;
}

std::optional<std::array<int, 5>> FinderPatternFinder::crossCheckRuns(int x, int y, int dx, int dy,
                                                                      int maxCount, int& end) const {
  // The runs before the centre may reach maxCount, those after it stay below it.
  std::array<int, 5> stateCount{};
  const auto steps = Common::Detector::crossCheckRuns(image, x, y, dx, dy, true,
                                                      {INT_MAX, maxCount, maxCount - 1}, stateCount);
  if (!steps) return std::nullopt;
  end = *steps;
  return stateCount;
}

bool FinderPatternFinder::crossCheckDiagonal(int startI, int centerJ, int maxCount,
                                             int originalStateCountTotal) {
  int end = 0;
  const auto stateCount = crossCheckRuns(centerJ, startI, 1, 1, maxCount, end);
  if (!stateCount) return false;
  // The diagonal is longer than the row by sqrt(2); allow a generous difference in total size.
  const std::int64_t stateCountTotal = sum(*stateCount);
  return std::llabs(stateCountTotal - originalStateCountTotal) <
             2 * static_cast<std::int64_t>(originalStateCountTotal) &&
         foundPatternCross(*stateCount);
}

std::optional<float> FinderPatternFinder::crossCheckVertical(int startI, int centerJ, int maxCount,
                                                             int originalStateCountTotal) {
  // A column may differ from the row by up to 40%: modules need not be square in the image.
  return crossCheck(startI, centerJ, true, maxCount, originalStateCountTotal, 2);
}

std::optional<float> FinderPatternFinder::crossCheckHorizontal(int startJ, int centerI, int maxCount,
                                                               int originalStateCountTotal) {
  // The row was measured already; the re-check through the column's centre must agree within 20%.
  return crossCheck(startJ, centerI, false, maxCount, originalStateCountTotal, 1);
}

std::optional<float> FinderPatternFinder::crossCheck(int start, int line, bool vertical, int maxCount,
                                                     int originalStateCountTotal, int allowedFifths) {
  int end = 0;
  const auto stateCount = vertical ? crossCheckRuns(line, start, 0, 1, maxCount, end)
                                   : crossCheckRuns(start, line, 1, 0, maxCount, end);
  if (!stateCount) return std::nullopt;
  const std::int64_t stateCountTotal = sum(*stateCount);
  if (5 * std::llabs(stateCountTotal - originalStateCountTotal) >=
      allowedFifths * static_cast<std::int64_t>(originalStateCountTotal))
    return std::nullopt;
  if (!foundPatternCross(*stateCount)) return std::nullopt;
  return centerFromEnd(*stateCount, start + end);
}

bool FinderPatternFinder::handlePossibleCenter(const std::array<int, 5>& stateCount, int i, int j,
                                               bool pureBarcode) {
  const int stateCountTotal = sum(stateCount);
  std::optional<float> centerJ = centerFromEnd(stateCount, j);
  auto centerI = crossCheckVertical(i, saturatingToInt(*centerJ), stateCount[2], stateCountTotal);
  if (!centerI) return false;
  // Re-cross-check the row through the column's centre.
  centerJ = crossCheckHorizontal(saturatingToInt(*centerJ), saturatingToInt(*centerI), stateCount[2],
                                 stateCountTotal);
  if (!centerJ) return false;
  if (pureBarcode && !crossCheckDiagonal(saturatingToInt(*centerI), saturatingToInt(*centerJ), stateCount[2],
                                         stateCountTotal))
    return false;

  const float estimatedModuleSize = static_cast<float>(stateCountTotal) / 7.0f;
  for (auto& center : possibleCenters) {
    // The same centre seen from another row: refine it in place.
    if (center.aboutEquals(estimatedModuleSize, *centerI, *centerJ)) {
      center = center.combineEstimate(*centerI, *centerJ, estimatedModuleSize);
      return true;
    }
  }
  possibleCenters.emplace_back(*centerJ, *centerI, estimatedModuleSize);
  if (resultPointCallback) resultPointCallback(possibleCenters.back().toResultPoint());
  return true;
}

int FinderPatternFinder::findRowSkip() {
  if (possibleCenters.size() <= 1) return 0;
  const FinderPattern* firstConfirmedCenter = nullptr;
  for (const auto& center : possibleCenters) {
    if (center.Count() >= CENTER_QUORUM) {
      if (firstConfirmedCenter == nullptr) {
        firstConfirmedCenter = &center;
      } else {
        // Two confirmed centres: the third lies about as far below as the two are apart across
        // (less their vertical offset); skip down by half that, safely short of it.
        hasSkipped = true;
        float skip = std::abs(firstConfirmedCenter->X() - center.X()) -
                     std::abs(firstConfirmedCenter->Y() - center.Y());
        return saturatingToInt(skip) / 2;
      }
    }
  }
  return 0;
}

bool FinderPatternFinder::haveMultiplyConfirmedCenters() const {
  int confirmedCount = 0;
  float totalModuleSize = 0.0f;
  for (const auto& pattern : possibleCenters) {
    if (pattern.Count() >= CENTER_QUORUM) {
      confirmedCount++;
      totalModuleSize += pattern.EstimatedModuleSize();
    }
  }
  if (confirmedCount < 3) return false;
  // Enough confirmed centres; stop when their module sizes agree within 5% in total.
  const float average = totalModuleSize / static_cast<float>(possibleCenters.size());
  float totalDeviation = 0.0f;
  for (const auto& pattern : possibleCenters)
    totalDeviation += std::abs(pattern.EstimatedModuleSize() - average);
  return totalDeviation <= 0.05f * totalModuleSize;
}

std::optional<std::array<FinderPattern, 3>> FinderPatternFinder::selectBestPatterns() {
  const std::size_t startSize = possibleCenters.size();
  if (startSize < 3) return std::nullopt;

  // Drop candidates whose module size is far from the rest.
  if (startSize > 3) {
    float totalModuleSize = 0.0f;
    float square = 0.0f;
    for (const auto& center : possibleCenters) {
      float size = center.EstimatedModuleSize();
      totalModuleSize += size;
      square += size * size;
    }
    const float average = totalModuleSize / static_cast<float>(startSize);
    float stdDev = std::sqrt(square / static_cast<float>(startSize) - average * average);
    if (std::isnan(stdDev)) stdDev = 0.0f;  // rounding can make the variance a hair below zero
    // Furthest from the average first.
    std::stable_sort(possibleCenters.begin(), possibleCenters.end(), [average](const auto& a, const auto& b) {
      return std::abs(b.EstimatedModuleSize() - average) < std::abs(a.EstimatedModuleSize() - average);
    });
    const float limit = std::max(0.2f * average, stdDev);
    for (std::size_t i = 0; i < possibleCenters.size() && possibleCenters.size() > 3; i++) {
      if (std::abs(possibleCenters[i].EstimatedModuleSize() - average) > limit) {
        possibleCenters.erase(possibleCenters.begin() + static_cast<std::ptrdiff_t>(i));
        i--;
      }
    }
  }

  if (possibleCenters.size() > 3) {
    // Keep the three most confirmed, preferring module sizes close to the average on ties.
    float totalModuleSize = 0.0f;
    for (const auto& center : possibleCenters) totalModuleSize += center.EstimatedModuleSize();
    const float average = totalModuleSize / static_cast<float>(possibleCenters.size());
    std::stable_sort(possibleCenters.begin(), possibleCenters.end(), [average](const auto& a, const auto& b) {
      if (a.Count() != b.Count()) return a.Count() > b.Count();
      return std::abs(a.EstimatedModuleSize() - average) < std::abs(b.EstimatedModuleSize() - average);
    });
    possibleCenters.resize(3, possibleCenters.front());
  }

  return std::array<FinderPattern, 3>{possibleCenters[0], possibleCenters[1], possibleCenters[2]};
}

}  // namespace Kodrin::QrCode::Internal
