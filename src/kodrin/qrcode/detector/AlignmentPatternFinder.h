// Looks for the bottom-right alignment pattern (a 1:1:1 white-black-white run across its centre)
// inside a window around where the finder patterns predict it.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/HintMap.h"
#include "kodrin/qrcode/detector/AlignmentPattern.h"

namespace Kodrin::QrCode::Internal {

class AlignmentPatternFinder {
 public:
  // The window [startX, startX + width) x [startY, startY + height) is clipped to the image.
  AlignmentPatternFinder(const BitMatrix& image, int startX, int startY, int width, int height,
                         float moduleSize, ResultPointCallback resultPointCallback = nullptr);

  // A pattern confirmed on two rows, else the first one seen, else nullopt.
  std::optional<AlignmentPattern> find();

 private:
  bool foundPatternCross(const std::array<int, 3>& stateCount) const noexcept;
  std::optional<float> crossCheckVertical(int startI, int centerJ, int maxCount, int originalStateCountTotal);
  std::optional<AlignmentPattern> handlePossibleCenter(const std::array<int, 3>& stateCount, int i, int j);

  const BitMatrix& image;
  std::vector<AlignmentPattern> possibleCenters;
  int startX;
  int startY;
  int width;
  int height;
  float moduleSize;
  std::array<int, 3> crossCheckStateCount{};
  ResultPointCallback resultPointCallback;
};

}  // namespace Kodrin::QrCode::Internal
