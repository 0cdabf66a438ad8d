// QR Code detection from finder patterns to the sampled module grid.
#include "kodrin/qrcode/detector/Detector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "kodrin/common/GridSampler.h"
#include "kodrin/common/detector/MathUtils.h"
#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/decoder/Version.h"
#include "kodrin/qrcode/detector/AlignmentPatternFinder.h"
#include "kodrin/qrcode/detector/FinderPatternFinder.h"

namespace Kodrin::QrCode::Internal {

using Common::Detector::MathUtils;

namespace {
constexpr float NOT_A_SIZE = std::numeric_limits<float>::quiet_NaN();
}  // namespace

void Detector::readModulesFrom(const BitMatrix& matrix) {
  if (matrix.Width() != image.Width() || matrix.Height() != image.Height())
    throw ArgumentException("The module image must have the size of the image.", "matrix");
  moduleImage = &matrix;
}

std::shared_ptr<Common::DetectorResult> Detector::detect(const DecodeHints* hints) {
  if (hints != nullptr) {
    if (const auto* callback = hints->get<ResultPointCallback>(DecodeHintType::NEED_RESULT_POINT_CALLBACK))
      resultPointCallback = *callback;
  }
  FinderPatternFinder finder(image, resultPointCallback);
  auto info = finder.find(hints);
  if (!info) return nullptr;
  return processFinderPatternInfo(*info);
}

std::shared_ptr<Common::DetectorResult> Detector::processFinderPatternInfo(const FinderPatternInfo& info) {
  const auto place = gridPlace(info);
  if (!place) return nullptr;
  return sampleAt(info, *place);
}

std::optional<Detector::GridPlace> Detector::gridPlace(const FinderPatternInfo& info) const {
  const ResultPoint topLeft = info.TopLeft();
  const ResultPoint topRight = info.TopRight();
  const ResultPoint bottomLeft = info.BottomLeft();

  const float moduleSize = calculateModuleSize(topLeft, topRight, bottomLeft);
  if (!(moduleSize >= 1.0f)) return std::nullopt;  // NaN included
  const auto dimension = computeDimension(topLeft, topRight, bottomLeft, moduleSize);
  if (!dimension) return std::nullopt;
  const Version* provisionalVersion = Version::getProvisionalVersionForDimension(*dimension);
  if (provisionalVersion == nullptr) return std::nullopt;
  const int modulesBetweenFPCenters = provisionalVersion->DimensionForVersion() - 7;

  std::optional<AlignmentPattern> alignmentPattern;
  // From version 2 on, look for the alignment pattern nearest the bottom-right corner.
  if (!provisionalVersion->AlignmentPatternCenters().empty()) {
    // The fourth corner of the parallelogram of the three finder centres ...
    const float bottomRightX = topRight.X() - topLeft.X() + bottomLeft.X();
    const float bottomRightY = topRight.Y() - topLeft.Y() + bottomLeft.Y();
    // ... and the alignment centre 3 modules in from it towards the top-left centre.
    const float correctionToTopLeft = 1.0f - 3.0f / static_cast<float>(modulesBetweenFPCenters);
    const int estAlignmentX =
        saturatingToInt(topLeft.X() + correctionToTopLeft * (bottomRightX - topLeft.X()));
    const int estAlignmentY =
        saturatingToInt(topLeft.Y() + correctionToTopLeft * (bottomRightY - topLeft.Y()));
    // Widen the search window twice before doing without it.
    for (int i = 4; i <= 16; i <<= 1) {
      alignmentPattern =
          findAlignmentInRegion(moduleSize, estAlignmentX, estAlignmentY, static_cast<float>(i));
      if (alignmentPattern) break;
    }
  }

  return GridPlace{*dimension, alignmentPattern,
                   createTransform(topLeft, topRight, bottomLeft, alignmentPattern, *dimension)};
}

std::shared_ptr<Common::DetectorResult> Detector::sampleAt(const FinderPatternInfo& info,
                                                           const GridPlace& place) const {
  auto bits = Common::GridSampler::Instance()->sampleGrid(ModuleImage(), place.dimension, place.dimension,
                                                          place.transform);
  if (!bits) return nullptr;

  std::vector<ResultPoint> points = {info.BottomLeft(), info.TopLeft(), info.TopRight()};
  if (place.alignmentPattern) points.push_back(place.alignmentPattern->toResultPoint());
  return std::make_shared<Common::DetectorResult>(std::make_shared<BitMatrix>(std::move(*bits)),
                                                  std::move(points));
}

Common::PerspectiveTransform Detector::createTransform(
    const ResultPoint& topLeft, const ResultPoint& topRight, const ResultPoint& bottomLeft,
    const std::optional<AlignmentPattern>& alignmentPattern, int dimension) {
  const float dimMinusThree = static_cast<float>(dimension) - 3.5f;
  float bottomRightX;
  float bottomRightY;
  float sourceBottomRightX;
  float sourceBottomRightY;
  if (alignmentPattern) {
    bottomRightX = alignmentPattern->X();
    bottomRightY = alignmentPattern->Y();
    sourceBottomRightX = dimMinusThree - 3.0f;
    sourceBottomRightY = sourceBottomRightX;
  } else {
    // Without it, the fourth finder-centre corner of the parallelogram stands in.
    bottomRightX = (topRight.X() - topLeft.X()) + bottomLeft.X();
    bottomRightY = (topRight.Y() - topLeft.Y()) + bottomLeft.Y();
    sourceBottomRightX = dimMinusThree;
    sourceBottomRightY = dimMinusThree;
  }
  return Common::PerspectiveTransform::quadrilateralToQuadrilateral(
      3.5f, 3.5f, dimMinusThree, 3.5f, sourceBottomRightX, sourceBottomRightY, 3.5f, dimMinusThree,
      topLeft.X(), topLeft.Y(), topRight.X(), topRight.Y(), bottomRightX, bottomRightY, bottomLeft.X(),
      bottomLeft.Y());
}

std::optional<int> Detector::computeDimension(const ResultPoint& topLeft, const ResultPoint& topRight,
                                              const ResultPoint& bottomLeft, float moduleSize) {
  const std::int64_t tltrCentersDimension =
      MathUtils::round(ResultPoint::distance(topLeft, topRight) / moduleSize);
  const std::int64_t tlblCentersDimension =
      MathUtils::round(ResultPoint::distance(topLeft, bottomLeft) / moduleSize);
  // 64 bits: the rounded distances saturate for absurd inputs and must not overflow here.
  std::int64_t dimension = ((tltrCentersDimension + tlblCentersDimension) >> 1) + 7;
  // Snap to the nearest size of the form 4v + 17; 3 mod 4 is equally far from two.
  switch (((dimension % 4) + 4) % 4) {
    case 0:
      dimension++;
      break;
    case 2:
      dimension--;
      break;
    case 3:
      return std::nullopt;
    default:
      break;
  }
  if (dimension < 21 || dimension > 177) return std::nullopt;  // outside every version
  return static_cast<int>(dimension);
}

float Detector::calculateModuleSize(const ResultPoint& topLeft, const ResultPoint& topRight,
                                    const ResultPoint& bottomLeft) const {
  return (calculateModuleSizeOneWay(topLeft, topRight) + calculateModuleSizeOneWay(topLeft, bottomLeft)) /
         2.0f;
}

float Detector::calculateModuleSizeOneWay(const ResultPoint& pattern, const ResultPoint& otherPattern) const {
  const int px = saturatingToInt(pattern.X());
  const int py = saturatingToInt(pattern.Y());
  const int ox = saturatingToInt(otherPattern.X());
  const int oy = saturatingToInt(otherPattern.Y());
  const float moduleSizeEst1 = sizeOfBlackWhiteBlackRunBothWays(px, py, ox, oy);
  const float moduleSizeEst2 = sizeOfBlackWhiteBlackRunBothWays(ox, oy, px, py);
  if (std::isnan(moduleSizeEst1)) return moduleSizeEst2 / 7.0f;
  if (std::isnan(moduleSizeEst2)) return moduleSizeEst1 / 7.0f;
  // Each run crosses the 7 modules of the finder pattern; two runs make 14.
  return (moduleSizeEst1 + moduleSizeEst2) / 14.0f;
}

float Detector::sizeOfBlackWhiteBlackRunBothWays(int fromX, int fromY, int toX, int toY) const {
  const int width = image.Width();
  const int height = image.Height();
  if (fromX < 0 || fromX >= width || fromY < 0 || fromY >= height) return NOT_A_SIZE;
  float result = sizeOfBlackWhiteBlackRun(fromX, fromY, toX, toY);

  // The same run in the opposite direction, the target pulled back inside the image: a mirrored
  // coordinate beyond [0, size) is clamped, and `scale` says how much of the way that leaves.
  auto clampInto = [](std::int64_t& target, int from, int size) {
    float scale = 1.0f;
    if (target < 0) {
      scale = static_cast<float>(from) / static_cast<float>(from - target);
      target = 0;
    } else if (target >= size) {
      scale = static_cast<float>(size - 1 - from) / static_cast<float>(target - from);
      target = size - 1;
    }
    return scale;
  };
  std::int64_t otherToX = static_cast<std::int64_t>(fromX) - (static_cast<std::int64_t>(toX) - fromX);
  float scale = clampInto(otherToX, fromX, width);
  std::int64_t otherToY = saturatingToInt(static_cast<float>(fromY) -
                                          static_cast<float>(static_cast<std::int64_t>(toY) - fromY) * scale);
  scale = clampInto(otherToY, fromY, height);
  otherToX = saturatingToInt(static_cast<float>(fromX) + static_cast<float>(otherToX - fromX) * scale);

  result += sizeOfBlackWhiteBlackRun(fromX, fromY, static_cast<int>(otherToX), static_cast<int>(otherToY));
  // The start pixel was counted by both halves.
  return result - 1.0f;
}

float Detector::sizeOfBlackWhiteBlackRun(int fromX, int fromY, int toX, int toY) const {
  // A Bresenham line walk (the steeper axis stepped every pixel) through dark, light and dark,
  // ending at the first pixel after the second dark run.
  const bool steep =
      std::abs(static_cast<std::int64_t>(toY) - fromY) > std::abs(static_cast<std::int64_t>(toX) - fromX);
  if (steep) {
    std::swap(fromX, fromY);
    std::swap(toX, toY);
  }
  // In the swapped frame, "x" runs along image rows when steep.
  const int limitX = steep ? image.Height() : image.Width();
  const int limitY = steep ? image.Width() : image.Height();
  if (fromX < 0 || fromX >= limitX || toX < 0 || toX >= limitX || fromY < 0 || fromY >= limitY || toY < 0 ||
      toY >= limitY)
    return NOT_A_SIZE;  // both ends must be pixels of the image

  const int dx = std::abs(toX - fromX);
  const int dy = std::abs(toY - fromY);
  int error = -dx >> 1;
  const int xstep = fromX < toX ? 1 : -1;
  const int ystep = fromY < toY ? 1 : -1;

  int state = 0;
  const int xLimit = toX + xstep;
  for (int x = fromX, y = fromY; x != xLimit; x += xstep) {
    const int realX = steep ? y : x;
    const int realY = steep ? x : y;
    // States 0 and 2 expect dark, state 1 light; the other colour moves on or, in state 2, ends.
    if ((state == 1) == image.get(realX, realY)) {
      if (state == 2) return MathUtils::distance(x, y, fromX, fromY);
      state++;
    }
    error += dy;
    if (error > 0) {
      if (y == toY) break;
      y += ystep;
      error -= dx;
    }
  }
  // The walk ended inside the second dark run: count it as ending one step past the target.
  if (state == 2) return MathUtils::distance(toX + xstep, toY, fromX, fromY);
  return NOT_A_SIZE;
}

std::optional<AlignmentPattern> Detector::findAlignmentInRegion(float overallEstModuleSize, int estAlignmentX,
                                                                int estAlignmentY,
                                                                float allowanceFactor) const {
  const std::int64_t allowance = saturatingToInt(allowanceFactor * overallEstModuleSize);
  const std::int64_t alignmentAreaLeftX = std::max<std::int64_t>(0, estAlignmentX - allowance);
  const std::int64_t alignmentAreaRightX =
      std::min<std::int64_t>(image.Width() - 1, estAlignmentX + allowance);
  if (static_cast<float>(alignmentAreaRightX - alignmentAreaLeftX) < overallEstModuleSize * 3.0f)
    return std::nullopt;

  const std::int64_t alignmentAreaTopY = std::max<std::int64_t>(0, estAlignmentY - allowance);
  const std::int64_t alignmentAreaBottomY =
      std::min<std::int64_t>(image.Height() - 1, estAlignmentY + allowance);

  AlignmentPatternFinder alignmentFinder(
      image, static_cast<int>(alignmentAreaLeftX), static_cast<int>(alignmentAreaTopY),
      static_cast<int>(alignmentAreaRightX - alignmentAreaLeftX),
      static_cast<int>(std::max<std::int64_t>(0, alignmentAreaBottomY - alignmentAreaTopY)),
      overallEstModuleSize, resultPointCallback);
  return alignmentFinder.find();
}

}  // namespace Kodrin::QrCode::Internal
