// Alignment pattern search, rows alternating outward from the middle of the window.
#include "kodrin/qrcode/detector/AlignmentPatternFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "kodrin/common/detector/RunCrossCheck.h"
#include "kodrin/core/Checked.h"

namespace Kodrin::QrCode::Internal {

namespace {
using Common::Detector::centerFromEnd;
using Common::Detector::pixelUnchecked;
}  // namespace

// Keeps a reference to matrix, so the matrix must outlive the finder. startX, startY, width and
// height are assigned in the body from the clipped edges.
AlignmentPatternFinder::AlignmentPatternFinder(const BitMatrix& matrix, int windowX, int windowY,
                                               int windowWidth, int windowHeight, float estimatedModuleSize,
                                               ResultPointCallback callback)
    : image(matrix), moduleSize(estimatedModuleSize), resultPointCallback(std::move(callback)) {
  // Clip the window to the image so that every pixel the search reads is inside it.
  std::int64_t left = std::max(0, windowX);
  std::int64_t top = std::max(0, windowY);
  // The right and bottom edges are summed in 64 bits so a large windowX plus windowWidth cannot
  // overflow int. For example, windowX -5 with width 20 on a 100-wide image gives left 0, right 15
  // and width 15.
  std::int64_t right =
      std::min<std::int64_t>(static_cast<std::int64_t>(windowX) + windowWidth, matrix.Width());
  std::int64_t bottom =
      std::min<std::int64_t>(static_cast<std::int64_t>(windowY) + windowHeight, matrix.Height());
  this->startX = static_cast<int>(left);
  this->startY = static_cast<int>(top);
  // A window wholly outside the image leaves right below left. The clamp then yields 0, so find
  // scans no rows and returns nullopt.
  this->width = static_cast<int>(std::max<std::int64_t>(0, right - left));
  this->height = static_cast<int>(std::max<std::int64_t>(0, bottom - top));
}

std::optional<AlignmentPattern> AlignmentPatternFinder::find() {
  const int maxJ = startX + width;
  const int middleI = startY + (height / 2);
  // Search from the middle outward; the pattern is most likely near the predicted centre.
  std::array<int, 3> stateCount{};
  for (int iGen = 0; iGen < height; iGen++) {
    // Visits rows middle, -1, +1, -2, +2 and so on. With startY 10 and height 4, middleI is 12 and
    // the rows are 12, 11, 13, 10, covering the window once each.
    const int i = middleI + ((iGen & 0x01) == 0 ? (iGen + 1) / 2 : -((iGen + 1) / 2));
    if (i < 0 || i >= image.Height()) continue;
    stateCount.fill(0);
    int j = startX;
    // A white run cut by the window's left edge has no known length; start at the first dark pixel.
    while (j < maxJ && !pixelUnchecked(image, j, i)) j++;
    // State 0 is the light run before the centre, 1 the dark centre and 2 the light run after.
    // Leading light pixels were skipped, so the row's first triple has stateCount[0] = 0 and
    // always fails foundPatternCross.
    int currentState = 0;
    while (j < maxJ) {
      if (pixelUnchecked(image, j, i)) {
        if (currentState == 1) {
          stateCount[1]++;
        } else if (currentState == 2) {
          // A dark pixel in state 2 closes the triple, so j is the first pixel past it.
          if (foundPatternCross(stateCount)) {
            if (auto confirmed = handlePossibleCenter(stateCount, i, j)) return confirmed;
          }
          // The light run after this centre becomes the light run before the next one, so
          // neighbouring dark runs share the light between them.
          stateCount = {stateCount[2], 1, 0};
          currentState = 1;
        } else {
          // Reached only in state 0, at the row's first dark pixel.
          stateCount[static_cast<std::size_t>(++currentState)]++;
        }
      } else {
        if (currentState == 1) currentState++;
        stateCount[static_cast<std::size_t>(currentState)]++;
      }
      j++;
    }
    // Tests a triple whose trailing light run reaches the window's right edge, using maxJ as its
    // end. A row ending in state 1 has stateCount[2] = 0 and fails.
    if (foundPatternCross(stateCount)) {
      if (auto confirmed = handlePossibleCenter(stateCount, i, maxJ)) return confirmed;
    }
  }

  // Nothing confirmed twice; the first candidate is the best guess.
  if (!possibleCenters.empty()) return possibleCenters.front();
  return std::nullopt;
}

bool AlignmentPatternFinder::foundPatternCross(const std::array<int, 3>& stateCount) const noexcept {
  // Each run must lie within half a module of moduleSize. For moduleSize 4 the limit is 2, so runs
  // of 3 to 5 pass and 2 or 6 fail. The negated comparison also rejects every run when moduleSize
  // is NaN.
  const float maxVariance = moduleSize / 2.0f;
  for (int count : stateCount)
    if (!(std::abs(moduleSize - static_cast<float>(count)) < maxVariance)) return false;
  return true;
}

std::optional<float> AlignmentPatternFinder::crossCheckVertical(int startI, int centerJ, int maxCount,
                                                                int originalStateCountTotal) {
  // Light, dark centre, light along the column; every run at most maxCount.
  auto& stateCount = crossCheckStateCount;
  const auto end = Common::Detector::crossCheckRuns(image, centerJ, startI, 0, 1, true,
                                                    {maxCount, maxCount, maxCount}, stateCount);
  if (!end) return std::nullopt;

  const std::int64_t stateCountTotal =
      static_cast<std::int64_t>(stateCount[0]) + stateCount[1] + stateCount[2];
  // Rejects a vertical total that differs from the horizontal total by 40% or more. For a
  // horizontal total of 12, a difference of 4 gives 20 < 24 and passes, but 5 gives 25 >= 24 and
  // fails.
  if (5 * std::llabs(stateCountTotal - originalStateCountTotal) >=
      2 * static_cast<std::int64_t>(originalStateCountTotal))
    return std::nullopt;
  if (!foundPatternCross(stateCount)) return std::nullopt;
  return centerFromEnd(stateCount, startI + *end);
}

std::optional<AlignmentPattern> AlignmentPatternFinder::handlePossibleCenter(
    const std::array<int, 3>& stateCount, int i, int j) {
  const int stateCountTotal = stateCount[0] + stateCount[1] + stateCount[2];
  const float centerJ = centerFromEnd(stateCount, j);
  // maxCount is twice the horizontal dark run, so any longer vertical run fails. For stateCount
  // {4, 4, 4} it is 8.
  auto centerI = crossCheckVertical(i, saturatingToInt(centerJ), 2 * stateCount[1], stateCountTotal);
  if (!centerI) return std::nullopt;
  // A third of the three-run total, e.g. 12 / 3 = 4.
  const float estimatedModuleSize = static_cast<float>(stateCountTotal) / 3.0f;
  // The first earlier candidate close enough is returned averaged with this sighting. The stored
  // entry itself is left unchanged.
  for (const auto& center : possibleCenters) {
    // Seen before: confirmed.
    if (center.aboutEquals(estimatedModuleSize, *centerI, centerJ))
      return center.combineEstimate(*centerI, centerJ, estimatedModuleSize);
  }
  // Stores the column as x and the row as y. The callback fires only for new candidates, not for
  // confirmations.
  possibleCenters.emplace_back(centerJ, *centerI, estimatedModuleSize);
  if (resultPointCallback) resultPointCallback(possibleCenters.back().toResultPoint());
  return std::nullopt;
}

}  // namespace Kodrin::QrCode::Internal
