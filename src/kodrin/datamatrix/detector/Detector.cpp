// Data Matrix detection: the white-rectangle corners, the L analysis, the timing count, the
// correction of the open top-right corner and the sampling; then the wider search.
#include "kodrin/datamatrix/detector/Detector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "kodrin/common/GridSampler.h"
#include "kodrin/common/detector/MathUtils.h"
#include "kodrin/datamatrix/decoder/Version.h"

namespace Kodrin::DataMatrix::Internal {

using Common::DetectorResult;
using Common::GridSampler;
using Common::Detector::MathUtils;
using Common::Detector::WhiteRectangleDetector;

namespace {

struct ResultPointsAndTransitions {
  ResultPoint From;
  ResultPoint To;
  int Transitions;
};

// Rounded Euclidean distance, as the corner corrections measure it.
int distance(const ResultPoint& a, const ResultPoint& b) {
  return MathUtils::round(ResultPoint::distance(a, b));
}

}  // namespace

Detector::Detector(const BitMatrix& image)
    : image_(&image), rectangleDetector_(WhiteRectangleDetector::Create(image)) {}

std::optional<std::array<ResultPoint, 4>> Detector::orientCorners(
    const std::array<ResultPoint, 4>& cornerPoints) const {
  const ResultPoint& pointA = cornerPoints[0];
  const ResultPoint& pointB = cornerPoints[1];
  const ResultPoint& pointC = cornerPoints[2];
  const ResultPoint& pointD = cornerPoints[3];

  // The two sides with the fewest colour changes are the solid L; the dotted sides change colour
  // at every module.
  std::array<ResultPointsAndTransitions, 4> transitions = {{
      {pointA, pointB, transitionsBetween(pointA, pointB)},
      {pointA, pointC, transitionsBetween(pointA, pointC)},
      {pointB, pointD, transitionsBetween(pointB, pointD)},
      {pointC, pointD, transitionsBetween(pointC, pointD)},
  }};
  std::stable_sort(transitions.begin(), transitions.end(),
                   [](const auto& a, const auto& b) { return a.Transitions < b.Transitions; });
  const auto& lSideOne = transitions[0];
  const auto& lSideTwo = transitions[1];

  // The corner the two L sides share is the bottom-left one.
  std::vector<std::pair<ResultPoint, int>> pointCount;
  auto increment = [&](const ResultPoint& p) {
    for (auto& entry : pointCount)
      if (entry.first == p) {
        entry.second++;
        return;
      }
    pointCount.emplace_back(p, 1);
  };
  increment(lSideOne.From);
  increment(lSideOne.To);
  increment(lSideTwo.From);
  increment(lSideTwo.To);

  std::optional<ResultPoint> maybeTopLeft, bottomLeft, maybeBottomRight;
  for (const auto& [point, count] : pointCount) {
    if (count == 2) {
      bottomLeft = point;
    } else if (!maybeTopLeft) {
      maybeTopLeft = point;
    } else {
      maybeBottomRight = point;
    }
  }
  if (!maybeTopLeft || !bottomLeft || !maybeBottomRight) return std::nullopt;

  std::array<ResultPoint, 3> corners = {*maybeTopLeft, *bottomLeft, *maybeBottomRight};
  ResultPoint::orderBestPatterns(corners);
  const ResultPoint bottomRight = corners[0];
  const ResultPoint bl = corners[1];
  const ResultPoint topLeft = corners[2];

  auto isLEnd = [&](const ResultPoint& p) {
    return std::any_of(pointCount.begin(), pointCount.end(), [&](const auto& e) { return e.first == p; });
  };
  ResultPoint topRight = pointD;
  if (!isLEnd(pointA)) {
    topRight = pointA;
  } else if (!isLEnd(pointB)) {
    topRight = pointB;
  } else if (!isLEnd(pointC)) {
    topRight = pointC;
  }
  return std::array<ResultPoint, 4>{topLeft, bl, bottomRight, topRight};
}

std::shared_ptr<DetectorResult> Detector::detect() const {
  if (!rectangleDetector_) return nullptr;
  const auto cornerPoints = rectangleDetector_->detect();
  if (!cornerPoints) return nullptr;
  const auto oriented = orientCorners(*cornerPoints);
  if (!oriented) return nullptr;
  const auto& [topLeft, bottomLeft, bottomRight, topRight] = *oriented;

  // The timing sides change colour once per module.
  int dimensionTop = transitionsBetween(topLeft, topRight);
  int dimensionRight = transitionsBetween(bottomRight, topRight);
  if ((dimensionTop & 0x01) == 1) dimensionTop++;
  dimensionTop += 2;
  if ((dimensionRight & 0x01) == 1) dimensionRight++;
  dimensionRight += 2;

  std::optional<BitMatrix> bits;
  ResultPoint correctedTopRight;
  if (4 * dimensionTop >= 7 * dimensionRight || 4 * dimensionRight >= 7 * dimensionTop) {
    // Rectangular symbol.
    correctedTopRight =
        correctTopRightRectangular(bottomLeft, bottomRight, topLeft, topRight, dimensionTop, dimensionRight)
            .value_or(topRight);
    dimensionTop = transitionsBetween(topLeft, correctedTopRight);
    dimensionRight = transitionsBetween(bottomRight, correctedTopRight);
    if ((dimensionTop & 0x01) == 1) dimensionTop++;
    if ((dimensionRight & 0x01) == 1) dimensionRight++;
    bits = sampleGrid(topLeft, bottomLeft, bottomRight, correctedTopRight, dimensionTop, dimensionRight);
  } else {
    // Square symbol.
    const int dimension = std::min(dimensionRight, dimensionTop);
    correctedTopRight =
        correctTopRight(bottomLeft, bottomRight, topLeft, topRight, dimension).value_or(topRight);
    int dimensionCorrected = std::max(transitionsBetween(topLeft, correctedTopRight),
                                      transitionsBetween(bottomRight, correctedTopRight));
    dimensionCorrected++;
    if ((dimensionCorrected & 0x01) == 1) dimensionCorrected++;
    bits = sampleGrid(topLeft, bottomLeft, bottomRight, correctedTopRight, dimensionCorrected,
                      dimensionCorrected);
  }
  if (!bits) return nullptr;
  return std::make_shared<DetectorResult>(
      std::make_shared<BitMatrix>(std::move(*bits)),
      std::vector<ResultPoint>{topLeft, bottomLeft, bottomRight, correctedTopRight});
}

std::optional<ResultPoint> Detector::correctTopRightRectangular(const ResultPoint& bottomLeft,
                                                                const ResultPoint& bottomRight,
                                                                const ResultPoint& topLeft,
                                                                const ResultPoint& topRight, int dimensionTop,
                                                                int dimensionRight) const {
  float corr = static_cast<float>(distance(bottomLeft, bottomRight)) / static_cast<float>(dimensionTop);
  int norm = distance(topLeft, topRight);
  if (norm == 0) return std::nullopt;
  float cos = (topRight.X() - topLeft.X()) / static_cast<float>(norm);
  float sin = (topRight.Y() - topLeft.Y()) / static_cast<float>(norm);
  const ResultPoint c1(topRight.X() + corr * cos, topRight.Y() + corr * sin);

  corr = static_cast<float>(distance(bottomLeft, topLeft)) / static_cast<float>(dimensionRight);
  norm = distance(bottomRight, topRight);
  if (norm == 0) return std::nullopt;
  cos = (topRight.X() - bottomRight.X()) / static_cast<float>(norm);
  sin = (topRight.Y() - bottomRight.Y()) / static_cast<float>(norm);
  const ResultPoint c2(topRight.X() + corr * cos, topRight.Y() + corr * sin);

  if (!isValid(c1)) return isValid(c2) ? std::optional(c2) : std::nullopt;
  if (!isValid(c2)) return c1;

  const int l1 = std::abs(dimensionTop - transitionsBetween(topLeft, c1)) +
                 std::abs(dimensionRight - transitionsBetween(bottomRight, c1));
  const int l2 = std::abs(dimensionTop - transitionsBetween(topLeft, c2)) +
                 std::abs(dimensionRight - transitionsBetween(bottomRight, c2));
  return l1 <= l2 ? c1 : c2;
}

std::optional<ResultPoint> Detector::correctTopRight(const ResultPoint& bottomLeft,
                                                     const ResultPoint& bottomRight,
                                                     const ResultPoint& topLeft, const ResultPoint& topRight,
                                                     int dimension) const {
  float corr = static_cast<float>(distance(bottomLeft, bottomRight)) / static_cast<float>(dimension);
  int norm = distance(topLeft, topRight);
  if (norm == 0) return std::nullopt;
  float cos = (topRight.X() - topLeft.X()) / static_cast<float>(norm);
  float sin = (topRight.Y() - topLeft.Y()) / static_cast<float>(norm);
  const ResultPoint c1(topRight.X() + corr * cos, topRight.Y() + corr * sin);

  corr = static_cast<float>(distance(bottomLeft, topLeft)) / static_cast<float>(dimension);
  norm = distance(bottomRight, topRight);
  if (norm == 0) return std::nullopt;
  cos = (topRight.X() - bottomRight.X()) / static_cast<float>(norm);
  sin = (topRight.Y() - bottomRight.Y()) / static_cast<float>(norm);
  const ResultPoint c2(topRight.X() + corr * cos, topRight.Y() + corr * sin);

  if (!isValid(c1)) return isValid(c2) ? std::optional(c2) : std::nullopt;
  if (!isValid(c2)) return c1;

  const int l1 = std::abs(transitionsBetween(topLeft, c1) - transitionsBetween(bottomRight, c1));
  const int l2 = std::abs(transitionsBetween(topLeft, c2) - transitionsBetween(bottomRight, c2));
  return l1 <= l2 ? c1 : c2;
}

bool Detector::isValid(const ResultPoint& p) const {
  return p.X() >= 0 && p.X() < static_cast<float>(image_->Width()) && p.Y() > 0 &&
         p.Y() < static_cast<float>(image_->Height());
}

std::optional<BitMatrix> Detector::sampleGrid(const ResultPoint& topLeft, const ResultPoint& bottomLeft,
                                              const ResultPoint& bottomRight, const ResultPoint& topRight,
                                              int dimensionX, int dimensionY) const {
  const float dx = static_cast<float>(dimensionX);
  const float dy = static_cast<float>(dimensionY);
  return GridSampler::Instance()->sampleGrid(*image_, dimensionX, dimensionY, 0.5f, 0.5f, dx - 0.5f, 0.5f,
                                             dx - 0.5f, dy - 0.5f, 0.5f, dy - 0.5f, topLeft.X(), topLeft.Y(),
                                             topRight.X(), topRight.Y(), bottomRight.X(), bottomRight.Y(),
                                             bottomLeft.X(), bottomLeft.Y());
}

int Detector::transitionsBetween(const ResultPoint& from, const ResultPoint& to) const {
  // Truncated to pixels and clipped to the image, so that no walk leaves it.
  const int maxX = image_->Width() - 1;
  const int maxY = image_->Height() - 1;
  int fromX = std::clamp(saturatingToInt(from.X()), 0, maxX);
  int fromY = std::clamp(saturatingToInt(from.Y()), 0, maxY);
  int toX = std::clamp(saturatingToInt(to.X()), 0, maxX);
  int toY = std::clamp(saturatingToInt(to.Y()), 0, maxY);
  const bool steep = std::abs(toY - fromY) > std::abs(toX - fromX);
  if (steep) {
    std::swap(fromX, fromY);
    std::swap(toX, toY);
  }
  const int dx = std::abs(toX - fromX);
  const int dy = std::abs(toY - fromY);
  int error = -dx >> 1;
  const int ystep = fromY < toY ? 1 : -1;
  const int xstep = fromX < toX ? 1 : -1;
  int transitions = 0;
  bool inBlack = image_->get(steep ? fromY : fromX, steep ? fromX : fromY);
  for (int x = fromX, y = fromY; x != toX; x += xstep) {
    const bool isBlack = image_->get(steep ? y : x, steep ? x : y);
    if (isBlack != inBlack) {
      transitions++;
      inBlack = isBlack;
    }
    error += dy;
    if (error > 0) {
      if (y == toY) break;
      y += ystep;
      error -= dx;
    }
  }
  return transitions;
}

// ---- The wider search ----

bool Detector::searchQuad(const std::array<ResultPoint, 4>& cornerPoints,
                          const std::function<bool(const DetectorResult&)>& accept) const {
  const auto oriented = orientCorners(cornerPoints);
  if (!oriented) return false;
  const auto& [topLeft, bottomLeft, bottomRight, topRight] = *oriented;

  const float bottomLength = ResultPoint::distance(bottomLeft, bottomRight);
  const float leftLength = ResultPoint::distance(bottomLeft, topLeft);
  if (!(bottomLength >= 6.0f) || !(leftLength >= 6.0f))
    return false;  // too small to hold 8 modules of a pixel
  const float aspect = bottomLength / leftLength;

  // Candidates for the open corner: the rectangle's own, the parallelogram's fourth corner and
  // the transition-based correction.
  std::vector<ResultPoint> topRights = {topRight};
  const ResultPoint parallelogram(topLeft.X() + bottomRight.X() - bottomLeft.X(),
                                  topLeft.Y() + bottomRight.Y() - bottomLeft.Y());
  auto addCandidate = [&](const ResultPoint& p) {
    if (!isValid(p)) return;
    for (const auto& q : topRights)
      if (ResultPoint::distance(p, q) < 1.5f) return;
    topRights.push_back(p);
  };
  addCandidate(parallelogram);
  const int estimate =
      std::max(transitionsBetween(topLeft, topRight), transitionsBetween(bottomRight, topRight));
  if (estimate > 0)
    if (auto corrected = correctTopRight(bottomLeft, bottomRight, topLeft, topRight, estimate + 2))
      addCandidate(*corrected);

  // The timing sides give the module counts roughly; every table size near them is tried, the
  // nearest first. The decoder's error correction decides.
  const float columnsEstimate = static_cast<float>(transitionsBetween(topLeft, topRight) + 2);
  const float rowsEstimate = static_cast<float>(transitionsBetween(bottomRight, topRight) + 2);
  std::vector<std::pair<float, const Version*>> sizes;
  for (const Version& v : Version::Versions()) {
    const float cols = static_cast<float>(v.getSymbolSizeColumns());
    const float rows = static_cast<float>(v.getSymbolSizeRows());
    const float ratio = cols / rows;
    if (!(aspect < ratio * 1.35f && aspect > ratio / 1.35f)) continue;
    // Never more modules than pixels along a side.
    if (cols > bottomLength + 2.0f || rows > leftLength + 2.0f) continue;
    const float score = std::abs(cols - columnsEstimate) / cols + std::abs(rows - rowsEstimate) / rows;
    sizes.emplace_back(score, &v);
  }
  std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (sizes.size() > 8) sizes.resize(8);

  for (const auto& [score, version] : sizes) {
    const int cols = version->getSymbolSizeColumns();
    const int rows = version->getSymbolSizeRows();
    for (const auto& tr : topRights) {
      // The corners are the symbol's outer corners: map them to the grid's edges.
      auto bits = GridSampler::Instance()->sampleGrid(
          *image_, cols, rows, 0.0f, 0.0f, static_cast<float>(cols), 0.0f, static_cast<float>(cols),
          static_cast<float>(rows), 0.0f, static_cast<float>(rows), topLeft.X(), topLeft.Y(), tr.X(), tr.Y(),
          bottomRight.X(), bottomRight.Y(), bottomLeft.X(), bottomLeft.Y());
      if (!bits) continue;
      const DetectorResult result(std::make_shared<BitMatrix>(std::move(*bits)),
                                  std::vector<ResultPoint>{topLeft, bottomLeft, bottomRight, tr});
      if (accept(result)) return true;
    }
  }
  return false;
}

bool Detector::search(const std::function<bool(const DetectorResult&)>& accept) const {
  const int width = image_->Width();
  const int height = image_->Height();
  std::vector<std::array<float, 4>> seen;  // bounding boxes of rectangles already tried
  auto alreadySeen = [&](const std::array<ResultPoint, 4>& q) {
    float minX = q[0].X(), maxX = q[0].X(), minY = q[0].Y(), maxY = q[0].Y();
    for (const auto& p : q) {
      minX = std::min(minX, p.X());
      maxX = std::max(maxX, p.X());
      minY = std::min(minY, p.Y());
      maxY = std::max(maxY, p.Y());
    }
    for (const auto& b : seen)
      if (std::abs(b[0] - minX) < 2 && std::abs(b[1] - minY) < 2 && std::abs(b[2] - maxX) < 2 &&
          std::abs(b[3] - maxY) < 2)
        return true;
    seen.push_back({minX, minY, maxX, maxY});
    return false;
  };

  int starts = 0;
  // Starting points on ever finer grids: the centre, then 2 x 2, 3 x 3, ... cells.
  for (int n = 1; n <= 20 && starts < MAX_SEARCH_STARTS; n++) {
    const int cellW = width / n;
    const int cellH = height / n;
    if (cellW < 12 || cellH < 12) break;
    for (int j = 0; j < n && starts < MAX_SEARCH_STARTS; j++) {
      for (int i = 0; i < n && starts < MAX_SEARCH_STARTS; i++) {
        const int x = cellW * i + cellW / 2;
        const int y = cellH * j + cellH / 2;
        starts++;
        const auto rectangle =
            WhiteRectangleDetector::Create(*image_, WhiteRectangleDetector::INIT_SIZE, x, y);
        if (!rectangle) continue;
        const auto corners = rectangle->detect();
        if (!corners || alreadySeen(*corners)) continue;
        if (searchQuad(*corners, accept)) return true;
      }
    }
  }
  return false;
}

}  // namespace Kodrin::DataMatrix::Internal
