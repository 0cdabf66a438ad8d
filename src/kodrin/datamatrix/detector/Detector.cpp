// Data Matrix detection: the white-rectangle corners, the L analysis, the timing count, the
// correction of the open top-right corner and the sampling; then the wider search.
#include "kodrin/datamatrix/detector/Detector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "kodrin/common/GridSampler.h"
#include "kodrin/common/detector/MathUtils.h"
#include "kodrin/core/Deadline.h"
#include "kodrin/datamatrix/decoder/Version.h"

namespace Kodrin::DataMatrix::Internal {

using Common::DetectorResult;
using Common::GridSampler;
using Common::PerspectiveTransform;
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
    const std::array<ResultPoint, 4>& cornerPoints, bool anyMeetingSides) const {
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
  // Sides 0 and 3 (A-B and C-D), and 1 and 2 (A-C and B-D), are opposite; the others meet.
  const std::array<ResultPointsAndTransitions, 4> sides = transitions;
  std::stable_sort(transitions.begin(), transitions.end(),
                   [](const auto& a, const auto& b) { return a.Transitions < b.Transitions; });
  ResultPointsAndTransitions lSideOne = transitions[0];
  ResultPointsAndTransitions lSideTwo = transitions[1];
  const auto meet = [](const ResultPointsAndTransitions& a, const ResultPointsAndTransitions& b) {
    return a.From == b.From || a.From == b.To || a.To == b.From || a.To == b.To;
  };
  if (anyMeetingSides && !meet(lSideOne, lSideTwo)) {
    // A turned symbol whose found corners lie off its true ones: a walk along the solid side may
    // stray into the quiet zone and count changes a walk along the other solid side does not.
    // The two meeting sides with the fewest changes between them are then the likeliest L.
    int fewest = -1;
    for (const auto& [i, j] : {std::pair{0, 1}, {0, 2}, {1, 3}, {2, 3}}) {
      const int count =
          sides[static_cast<std::size_t>(i)].Transitions + sides[static_cast<std::size_t>(j)].Transitions;
      if (fewest < 0 || count < fewest) {
        fewest = count;
        lSideOne = sides[static_cast<std::size_t>(i)];
        lSideTwo = sides[static_cast<std::size_t>(j)];
      }
    }
  }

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

std::optional<ResultPoint> Detector::betterTopRight(
    const ResultPoint& bottomLeft, const ResultPoint& bottomRight, const ResultPoint& topLeft,
    const ResultPoint& topRight, int dimensionTop, int dimensionRight,
    const std::function<int(const ResultPoint&)>& misfit) const {
  // One guess continues the top edge by a module of the bottom edge, the other the right edge by
  // a module of the left edge.
  auto moved = [&](const ResultPoint& along, const ResultPoint& from, const ResultPoint& to,
                   int dimension) -> std::optional<ResultPoint> {
    const float corr = static_cast<float>(distance(from, to)) / static_cast<float>(dimension);
    const int norm = distance(along, topRight);
    if (norm == 0) return std::nullopt;
    const float cos = (topRight.X() - along.X()) / static_cast<float>(norm);
    const float sin = (topRight.Y() - along.Y()) / static_cast<float>(norm);
    return ResultPoint(topRight.X() + corr * cos, topRight.Y() + corr * sin);
  };
  const auto c1 = moved(topLeft, bottomLeft, bottomRight, dimensionTop);
  if (!c1) return std::nullopt;
  const auto c2 = moved(bottomRight, bottomLeft, topLeft, dimensionRight);
  if (!c2) return std::nullopt;

  if (!isValid(*c1)) return isValid(*c2) ? c2 : std::nullopt;
  if (!isValid(*c2)) return c1;
  return misfit(*c1) <= misfit(*c2) ? c1 : c2;
}

std::optional<ResultPoint> Detector::correctTopRightRectangular(const ResultPoint& bottomLeft,
                                                                const ResultPoint& bottomRight,
                                                                const ResultPoint& topLeft,
                                                                const ResultPoint& topRight, int dimensionTop,
                                                                int dimensionRight) const {
  // The guess whose edges cross the numbers of modules already counted.
  return betterTopRight(bottomLeft, bottomRight, topLeft, topRight, dimensionTop, dimensionRight,
                        [&](const ResultPoint& c) {
                          return std::abs(dimensionTop - transitionsBetween(topLeft, c)) +
                                 std::abs(dimensionRight - transitionsBetween(bottomRight, c));
                        });
}

std::optional<ResultPoint> Detector::correctTopRight(const ResultPoint& bottomLeft,
                                                     const ResultPoint& bottomRight,
                                                     const ResultPoint& topLeft, const ResultPoint& topRight,
                                                     int dimension) const {
  // A square symbol: the guess whose two edges cross equal numbers of modules.
  return betterTopRight(
      bottomLeft, bottomRight, topLeft, topRight, dimension, dimension, [&](const ResultPoint& c) {
        return std::abs(transitionsBetween(topLeft, c) - transitionsBetween(bottomRight, c));
      });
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
  // The rectangle's corners are its outermost dark pixels moved one pixel inwards. The grid is
  // mapped to the symbol's outer edges, so each corner is pushed back out to its pixel's outer
  // corner; half a pixel inside that lies the outermost dark pixel itself.
  // The push is away from both sides that meet at the corner (their bisector, scaled so that its
  // larger step is a whole pixel): out by a pixel in x and in y at the corner of an upright
  // square or rectangle, straight out at a tip of a symbol turned by 45 degrees. (The direction
  // from the centre would push the corners of a long rectangle out mostly along its length.)
  std::array<ResultPoint, 4> outer = cornerPoints;
  std::array<ResultPoint, 4> edgePixels = cornerPoints;
  // The sides are A-B, A-C, B-D and C-D: each corner's two neighbours.
  constexpr std::array<std::array<std::size_t, 2>, 4> NEIGHBOURS = {{{1, 2}, {0, 3}, {0, 3}, {1, 2}}};
  for (std::size_t i = 0; i < 4; i++) {
    const ResultPoint& p = cornerPoints[i];
    float vx = 0, vy = 0;
    for (const std::size_t n : NEIGHBOURS[i]) {
      const float length = ResultPoint::distance(p, cornerPoints[n]);
      if (!(length > 0.0f)) return false;
      vx -= (cornerPoints[n].X() - p.X()) / length;
      vy -= (cornerPoints[n].Y() - p.Y()) / length;
    }
    const float norm = std::max(std::abs(vx), std::abs(vy));
    if (!(norm > 0.0f)) return false;
    const float px = p.X() + 0.5f;
    const float py = p.Y() + 0.5f;
    outer[i] = ResultPoint(px + 1.5f * vx / norm, py + 1.5f * vy / norm);
    edgePixels[i] = ResultPoint(px + 1.0f * vx / norm, py + 1.0f * vy / norm);
  }

  // The L analysis walks the sides: first one pixel inside them (as the standard detection
  // does), then on the outermost pixels, which at one pixel per module is the only place the L
  // and the timing show.
  std::optional<std::array<ResultPoint, 4>> tried;
  const std::array<const std::array<ResultPoint, 4>*, 2> walks = {&cornerPoints, &edgePixels};
  for (const std::array<ResultPoint, 4>* walkPoints : walks) {
    const auto found = orientCorners(*walkPoints, true);
    if (!found) continue;
    std::array<ResultPoint, 4> oriented{};
    for (std::size_t k = 0; k < 4; k++)
      for (std::size_t i = 0; i < 4; i++)
        if ((*walkPoints)[i] == (*found)[k]) oriented[k] = outer[i];
    // Both walks often see the same L: the same grids need not be sampled twice.
    if (oriented == tried) continue;
    tried = oriented;
    if (sampleCandidates(oriented, accept)) return true;
  }
  return false;
}

bool Detector::sampleCandidates(const std::array<ResultPoint, 4>& oriented,
                                const std::function<bool(const DetectorResult&)>& accept) const {
  const auto& [topLeft, bottomLeft, bottomRight, topRight] = oriented;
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
      if (ResultPoint::distance(p, q) < 0.5f) return;
    topRights.push_back(p);
  };
  addCandidate(parallelogram);
  const int estimate =
      std::max(transitionsBetween(topLeft, topRight), transitionsBetween(bottomRight, topRight));
  if (estimate > 0)
    if (auto corrected = correctTopRight(bottomLeft, bottomRight, topLeft, topRight, estimate + 2))
      addCandidate(*corrected);

  // The timing sides give the module counts roughly; every table size near them is tried, the
  // nearest first, and the decoder's error correction decides. A mirrored rectangle shows its
  // L on the short side, so sizes are also tried with rows and columns exchanged (the reader
  // turns such a grid back).
  const float columnsEstimate = static_cast<float>(transitionsBetween(topLeft, topRight) + 2);
  const float rowsEstimate = static_cast<float>(transitionsBetween(bottomRight, topRight) + 2);
  struct Size {
    float score;
    int cols;
    int rows;
    int regionCols;
    int regionRows;
  };
  std::vector<Size> sizes;
  for (const Version& v : Version::Versions()) {
    for (bool swapped : {false, true}) {
      if (swapped && !v.isRectangular()) continue;
      const int c = swapped ? v.getSymbolSizeRows() : v.getSymbolSizeColumns();
      const int r = swapped ? v.getSymbolSizeColumns() : v.getSymbolSizeRows();
      const float cols = static_cast<float>(c);
      const float rows = static_cast<float>(r);
      const float ratio = cols / rows;
      if (!(aspect < ratio * 1.35f && aspect > ratio / 1.35f)) continue;
      // Never more modules than pixels along a side.
      if (cols > bottomLength + 2.0f || rows > leftLength + 2.0f) continue;
      const int regionCols = swapped ? v.getDataRegionSizeRows() : v.getDataRegionSizeColumns();
      const int regionRows = swapped ? v.getDataRegionSizeColumns() : v.getDataRegionSizeRows();
      sizes.push_back({std::abs(cols - columnsEstimate) / cols + std::abs(rows - rowsEstimate) / rows, c, r,
                       regionCols, regionRows});
    }
  }
  std::sort(sizes.begin(), sizes.end(), [](const Size& a, const Size& b) { return a.score < b.score; });
  if (sizes.size() > 8) sizes.resize(8);

  struct Refinable {
    double fit;
    std::array<ResultPoint, 4> corners;
    const Size* size;
  };
  std::vector<Refinable> refinable;
  for (const Size& size : sizes) {
    for (const auto& tr : topRights) {
      std::array<ResultPoint, 4> corners = {topLeft, tr, bottomRight, bottomLeft};
      const auto fit = [&](const std::array<ResultPoint, 4>& q) {
        return patternFit(toImageOf(q, size.cols, size.rows), size.cols, size.rows, size.regionCols,
                          size.regionRows);
      };
      auto first = fit(corners);
      // Where modules span only a few pixels, corners a pixel inside the symbol put the L's
      // samples on the next row or column in; the corners a pixel further out are looked at too.
      if ((!first || *first < MIN_PATTERN_FIT) && bottomLength < 3.5f * static_cast<float>(size.cols)) {
        std::array<ResultPoint, 4> out = corners;
        float cx = 0, cy = 0;
        for (const auto& p : corners) {
          cx += p.X() / 4.0f;
          cy += p.Y() / 4.0f;
        }
        for (auto& p : out)
          p = ResultPoint(p.X() + (p.X() < cx ? -1.0f : 1.0f), p.Y() + (p.Y() < cy ? -1.0f : 1.0f));
        if (const auto outFit = fit(out); outFit && *outFit >= MIN_PATTERN_FIT) {
          first = outFit;
          corners = out;
        }
      }
      if (!first || *first < MIN_PATTERN_FIT) continue;
      if (trySample(corners, size.cols, size.rows, accept)) return true;
      if (*first >= MIN_REFINED_FIT) refinable.push_back({*first, corners, &size});
    }
  }
  // A grid with a clear L that still does not decode may sit a pixel off: edges resampled at a
  // fractional number of pixels per module binarize a pixel wider or narrower. The best-fitting
  // grids first (at a pixel and a half per module a wrong size can fit almost as well as the
  // right one, so the order of the size estimate is no guide here): the corners move, a pixel and
  // then half a pixel at a time, while the fixed patterns fit better, first as seen near the
  // modules' edges (sharp where modules span a few pixels), then at their centres (all that is
  // left of them at a pixel and a half).
  std::stable_sort(refinable.begin(), refinable.end(),
                   [](const Refinable& a, const Refinable& b) { return a.fit > b.fit; });
  for (const Refinable& candidate : refinable) {
    if (refinementsLeft_ <= 0) break;
    refinementsLeft_--;
    const Size& size = *candidate.size;
    std::array<ResultPoint, 4> climbed = candidate.corners;
    for (const bool nearEdges : {true, false}) {
      const auto refined =
          refineCorners(candidate.corners, size.cols, size.rows, size.regionCols, size.regionRows, nearEdges);
      if (!refined) continue;
      if (trySample(*refined, size.cols, size.rows, accept)) return true;
      climbed = *refined;
    }
    // Moving one corner at a time stalls where modules span a pixel and a half: every pixel on a
    // module's edge is a mix of two modules, the grid must sit within a quarter pixel, and no
    // single corner's move shows. Whole edges then move along their normals, all four at once.
    const auto shifted = shiftEdges(climbed, size.cols, size.rows, size.regionCols, size.regionRows);
    if (shifted && trySample(*shifted, size.cols, size.rows, accept)) return true;
    // Where the binarizer split mixed pixels badly, the grey picture still shows each module's
    // centre darker or lighter than the levels the L and the timing set.
    if (trySampleGrey(shifted.value_or(climbed), size.cols, size.rows, accept)) return true;
    // Where the binary fit is already full, it no longer tells a grid a pixel off from the right
    // one; the contrast of the fixed patterns in the grey picture does.
    if (const auto fine = climbGrey(shifted.value_or(climbed), size.cols, size.rows);
        fine && (trySampleGrey(*fine, size.cols, size.rows, accept) ||
                 trySample(*fine, size.cols, size.rows, accept)))
      return true;
  }
  return false;
}

std::optional<std::array<ResultPoint, 4>> Detector::refineCorners(std::array<ResultPoint, 4> corners,
                                                                  int columns, int rows, int regionColumns,
                                                                  int regionRows, bool nearEdges) const {
  const auto fit = [&](const std::array<ResultPoint, 4>& q) {
    return patternFit(toImageOf(q, columns, rows), columns, rows, regionColumns, regionRows, nearEdges);
  };
  const auto start = fit(corners);
  if (!start) return std::nullopt;
  double best = *start;
  bool moved = false;
  // Hill climbing, one corner and one direction at a time; at most 2 x 3 rounds of 16 looks.
  for (const float step : {1.0f, 0.5f}) {
    for (int round = 0; round < 3; round++) {
      bool improved = false;
      for (std::size_t k = 0; k < 4; k++) {
        for (const auto& [dx, dy] : {std::pair{step, 0.0f}, {-step, 0.0f}, {0.0f, step}, {0.0f, -step}}) {
          auto q = corners;
          q[k] = ResultPoint(q[k].X() + dx, q[k].Y() + dy);
          if (const auto f = fit(q); f && *f > best) {
            best = *f;
            corners = q;
            improved = moved = true;
          }
        }
      }
      if (!improved) break;
    }
  }
  if (!moved) return std::nullopt;
  return corners;
}

std::optional<std::array<ResultPoint, 4>> Detector::shiftEdges(const std::array<ResultPoint, 4>& start,
                                                               int columns, int rows, int regionColumns,
                                                               int regionRows) const {
  const auto fit = [&](const std::array<ResultPoint, 4>& q) {
    return patternFit(toImageOf(q, columns, rows), columns, rows, regionColumns, regionRows);
  };
  const auto startFit = fit(start);
  if (!startFit) return std::nullopt;
  double best = *startFit;
  std::array<ResultPoint, 4> corners = start;
  bool moved = false;
  for (const float step : {0.5f, 0.25f}) {
    // The outward unit normal of each edge (top, right, bottom, left: corners k and k + 1).
    float cx = 0, cy = 0;
    for (const auto& p : corners) {
      cx += p.X() / 4.0f;
      cy += p.Y() / 4.0f;
    }
    std::array<std::pair<float, float>, 4> normals{};
    for (std::size_t k = 0; k < 4; k++) {
      const ResultPoint& a = corners[k];
      const ResultPoint& b = corners[(k + 1) % 4];
      float nx = b.Y() - a.Y(), ny = a.X() - b.X();
      const float length = std::hypot(nx, ny);
      if (!(length > 0.0f)) return std::nullopt;
      nx /= length;
      ny /= length;
      if (nx * ((a.X() + b.X()) / 2 - cx) + ny * ((a.Y() + b.Y()) / 2 - cy) < 0) {
        nx = -nx;
        ny = -ny;
      }
      normals[k] = {nx * step, ny * step};
    }
    // Every edge in, out or kept: 3^4 grids around the current one, which is kept on a tie.
    const std::array<ResultPoint, 4> around = corners;
    for (int combination = 1; combination < 81; combination++) {
      std::array<int, 4> shift{};
      for (int k = 0, rest = combination; k < 4; k++, rest /= 3)
        shift[static_cast<std::size_t>(k)] = rest % 3 - (rest % 3 == 2 ? 3 : 0);
      std::array<ResultPoint, 4> q = around;
      for (std::size_t k = 0; k < 4; k++) {
        // Corner k lies on edges k and k - 1.
        const std::size_t before = (k + 3) % 4;
        const float dx = static_cast<float>(shift[k]) * normals[k].first +
                         static_cast<float>(shift[before]) * normals[before].first;
        const float dy = static_cast<float>(shift[k]) * normals[k].second +
                         static_cast<float>(shift[before]) * normals[before].second;
        q[k] = ResultPoint(around[k].X() + dx, around[k].Y() + dy);
      }
      if (const auto f = fit(q); f && *f > best) {
        best = *f;
        corners = q;
        moved = true;
      }
    }
  }
  if (!moved) return std::nullopt;
  return corners;
}

PerspectiveTransform Detector::toImageOf(const std::array<ResultPoint, 4>& corners, int columns, int rows) {
  const float cols = static_cast<float>(columns);
  const float rowsF = static_cast<float>(rows);
  return PerspectiveTransform::quadrilateralToQuadrilateral(
      0.0f, 0.0f, cols, 0.0f, cols, rowsF, 0.0f, rowsF, corners[0].X(), corners[0].Y(), corners[1].X(),
      corners[1].Y(), corners[2].X(), corners[2].Y(), corners[3].X(), corners[3].Y());
}

void Detector::useGrey(const LuminanceSource* source, int offset) {
  grey_ = source;
  greyOffset_ = offset;
  greyChecked_ = false;
  greyPixels_ = {};
}

bool Detector::hasGrey() const {
  if (grey_ == nullptr) return false;
  if (!greyChecked_) {
    greyChecked_ = true;
    const int width = grey_->Width(), height = grey_->Height();
    if (width == image_->Width() - 2 * greyOffset_ && height == image_->Height() - 2 * greyOffset_) {
      const std::span<const std::uint8_t> pixels = grey_->Matrix();
      if (pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        greyPixels_ = pixels;
    }
  }
  return !greyPixels_.empty();
}

std::optional<float> Detector::greyAt(float x, float y) const {
  // Pixel (x, y) of the picture covers x..x+1 of the binary image's coordinates less the offset;
  // between the four pixel centres around the point the level is interpolated, and outside the
  // picture is paper. A point far outside, or no number at all, is no level.
  const int width = grey_->Width(), height = grey_->Height();
  const float px = x - static_cast<float>(greyOffset_) - 0.5f;
  const float py = y - static_cast<float>(greyOffset_) - 0.5f;
  if (!(px > -2.0f && py > -2.0f && px < static_cast<float>(width) + 1 &&
        py < static_cast<float>(height) + 1))
    return std::nullopt;
  const int x0 = static_cast<int>(std::floor(px)), y0 = static_cast<int>(std::floor(py));
  const float fx = px - static_cast<float>(x0), fy = py - static_cast<float>(y0);
  auto at = [&](int ix, int iy) -> float {
    if (ix < 0 || iy < 0 || ix >= width || iy >= height) return 255.0f;
    return greyPixels_[static_cast<std::size_t>(iy) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(ix)];
  };
  return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
         (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

std::optional<std::pair<float, float>> Detector::outerLevels(const std::array<ResultPoint, 4>& corners,
                                                             int columns, int rows) const {
  if (columns < 4 || rows < 4) return std::nullopt;
  // The outer L (left column, bottom row) and the timing's dark modules (even columns of the top
  // row, odd rows of the right column) against the timing's light ones.
  std::vector<float>& points = greyPoints_;
  points.clear();
  for (int y = 0; y < rows; y++) points.insert(points.end(), {0.5f, static_cast<float>(y) + 0.5f});
  for (int x = 1; x < columns; x++) points.insert(points.end(), {static_cast<float>(x) + 0.5f, rows - 0.5f});
  for (int x = 0; x < columns; x++) points.insert(points.end(), {static_cast<float>(x) + 0.5f, 0.5f});
  for (int y = 1; y < rows - 1; y++)
    points.insert(points.end(), {columns - 0.5f, static_cast<float>(y) + 0.5f});
  toImageOf(corners, columns, rows).transformPoints(points);
  const std::size_t solid = static_cast<std::size_t>(rows + columns - 1);
  float dark = 0, light = 0;
  int darkCount = 0, lightCount = 0;
  for (std::size_t i = 0; 2 * i + 1 < points.size(); i++) {
    const auto level = greyAt(points[2 * i], points[2 * i + 1]);
    if (!level) return std::nullopt;
    bool isDark = true;
    if (i >= solid) {
      const std::size_t k = i - solid;
      isDark = k < static_cast<std::size_t>(columns) ? k % 2 == 0
                                                     : (k - static_cast<std::size_t>(columns)) % 2 == 0;
    }
    (isDark ? dark : light) += *level;
    (isDark ? darkCount : lightCount)++;
  }
  return std::pair{dark / static_cast<float>(darkCount), light / static_cast<float>(lightCount)};
}

std::optional<std::array<ResultPoint, 4>> Detector::climbGrey(std::array<ResultPoint, 4> corners, int columns,
                                                              int rows) const {
  if (!hasGrey()) return std::nullopt;
  const auto contrast = [&](const std::array<ResultPoint, 4>& q) -> std::optional<float> {
    const auto levels = outerLevels(q, columns, rows);
    if (!levels) return std::nullopt;
    return levels->second - levels->first;
  };
  const auto start = contrast(corners);
  if (!start) return std::nullopt;
  float best = *start;
  // The interpolated levels change smoothly as a corner moves, where the binary fit has
  // plateaus: the corners climb to the quarter pixel. At most 3 x 4 rounds of 16 looks.
  for (const float step : {1.0f, 0.5f, 0.25f}) {
    for (int round = 0; round < 4; round++) {
      bool improved = false;
      for (std::size_t k = 0; k < 4; k++) {
        for (const auto& [dx, dy] : {std::pair{step, 0.0f}, {-step, 0.0f}, {0.0f, step}, {0.0f, -step}}) {
          auto q = corners;
          q[k] = ResultPoint(q[k].X() + dx, q[k].Y() + dy);
          if (const auto c = contrast(q); c && *c > best) {
            best = *c;
            corners = q;
            improved = true;
          }
        }
      }
      if (!improved) break;
    }
  }
  return corners;
}

bool Detector::trySampleGrey(const std::array<ResultPoint, 4>& corners, int columns, int rows,
                             const std::function<bool(const DetectorResult&)>& accept) const {
  if (!hasGrey() || columns <= 0 || rows <= 0) return false;
  const auto levels = outerLevels(corners, columns, rows);
  if (!levels) return false;
  const auto [dark, light] = *levels;
  // Too little contrast to tell modules apart: a blank patch, not a symbol.
  constexpr float MIN_CONTRAST = 24.0f;
  if (!(light - dark >= MIN_CONTRAST)) return false;
  const float threshold = (dark + light) / 2.0f;

  std::vector<float>& points = greyPoints_;
  points.resize(2 * static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (int y = 0, i = 0; y < rows; y++)
    for (int x = 0; x < columns; x++, i += 2) {
      points[static_cast<std::size_t>(i)] = static_cast<float>(x) + 0.5f;
      points[static_cast<std::size_t>(i) + 1] = static_cast<float>(y) + 0.5f;
    }
  toImageOf(corners, columns, rows).transformPoints(points);
  BitMatrix bits(columns, rows);
  for (int y = 0, i = 0; y < rows; y++)
    for (int x = 0; x < columns; x++, i += 2) {
      const auto level = greyAt(points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i) + 1]);
      if (!level) return false;  // the grid leaves the picture
      if (*level < threshold) bits.set(x, y);
    }
  const DetectorResult result(std::make_shared<BitMatrix>(std::move(bits)),
                              std::vector<ResultPoint>{corners[0], corners[3], corners[2], corners[1]});
  return accept(result);
}

bool Detector::trySample(const std::array<ResultPoint, 4>& corners, int columns, int rows,
                         const std::function<bool(const DetectorResult&)>& accept) const {
  auto bits = GridSampler::Instance()->sampleGrid(*image_, columns, rows, toImageOf(corners, columns, rows));
  if (!bits) return false;
  const DetectorResult result(std::make_shared<BitMatrix>(std::move(*bits)),
                              std::vector<ResultPoint>{corners[0], corners[3], corners[2], corners[1]});
  return accept(result);
}

std::optional<double> Detector::patternFit(const PerspectiveTransform& toImage, int columns, int rows,
                                           int regionColumns, int regionRows, bool nearEdges) const {
  // Every data region is framed by a solid dark L on its left and bottom edges and by dotted
  // timing on its top and right edges (dark on even columns of the top row and on odd rows of
  // the right column, counted within the region's frame). A grid that decodes shows most of
  // these modules right; a patch of text or texture shows about half of the timing right, and a
  // dark blob all of the L but half of the timing. Checking them through the transform costs a
  // few hundred pixel reads, where sampling and decoding the grid costs far more.
  const int frameColumns = regionColumns + 2;
  const int frameRows = regionRows + 2;
  if (frameColumns <= 2 || frameRows <= 2 || columns % frameColumns != 0 || rows % frameRows != 0)
    return std::nullopt;

  const int width = image_->Width();
  const int height = image_->Height();
  // How many of the (x, y) module positions in `points` (grid units, transformed in place) fall
  // on pixels of the expected colour.
  auto countRight = [&](std::span<float> points, const auto& expectDark) {
    toImage.transformPoints(points);
    int right = 0;
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
      const int ix = saturatingToInt(points[i]);
      const int iy = saturatingToInt(points[i + 1]);
      if (ix >= 0 && ix < width && iy >= 0 && iy < height && image_->get(ix, iy) == expectDark(i / 2))
        right++;
    }
    return right;
  };
  // Each module is looked at in its centre, or (nearEdges) at four points a fifth of a module
  // in from its corners, which tell a grid a fraction of a module off from one that fits.
  const int spots = nearEdges ? 4 : 1;
  auto add = [nearEdges](std::vector<float>& points, int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (!nearEdges) {
      points.insert(points.end(), {fx + 0.5f, fy + 0.5f});
      return;
    }
    points.insert(points.end(),
                  {fx + 0.2f, fy + 0.2f, fx + 0.8f, fy + 0.2f, fx + 0.2f, fy + 0.8f, fx + 0.8f, fy + 0.8f});
  };
  const auto alwaysDark = [](std::size_t) { return true; };

  const int regionsAcross = columns / frameColumns;
  const int regionsDown = rows / frameRows;
  // Every region's L: its left column and bottom row, sharing their corner module.
  const int solidTotal = regionsAcross * regionsDown * (frameRows + frameColumns - 1) * spots;

  // The symbol's outer L first: most candidates fail on it alone.
  std::vector<float>& points = patternPoints_;
  points.clear();
  for (int y = 0; y < rows; y++) add(points, 0, y);
  for (int x = 1; x < columns; x++) add(points, x, rows - 1);
  const int outerSolid = (rows + columns - 1) * spots;
  int solidRight = countRight(points, alwaysDark);
  if (static_cast<double>(solidRight + solidTotal - outerSolid) < MIN_SOLID * solidTotal) return std::nullopt;

  // The inner regions' L.
  points.clear();
  for (int y = 0; y < rows - 1; y++) {
    if (y % frameRows == frameRows - 1) {
      for (int x = 1; x < columns; x++) add(points, x, y);
    } else {
      for (int x = frameColumns; x < columns; x += frameColumns) add(points, x, y);
    }
  }
  solidRight += countRight(points, alwaysDark);
  const double solidShare = static_cast<double>(solidRight) / static_cast<double>(solidTotal);
  if (solidShare < MIN_SOLID) return std::nullopt;

  // The timing: each region's top row (dark on even columns) and right column (dark on odd
  // rows), the corner between them light.
  points.clear();
  std::vector<bool> timingDark;
  for (int y = 0; y < rows; y += frameRows)
    for (int x = 0; x < columns; x++)
      if (x % frameColumns != 0) {
        add(points, x, y);
        timingDark.insert(timingDark.end(), static_cast<std::size_t>(spots), x % frameColumns % 2 == 0);
      }
  for (int y = 0; y < rows; y++)
    if (y % frameRows != 0 && y % frameRows != frameRows - 1)
      for (int x = frameColumns - 1; x < columns; x += frameColumns) {
        add(points, x, y);
        timingDark.insert(timingDark.end(), static_cast<std::size_t>(spots), y % frameRows % 2 == 1);
      }
  const int timingRight = countRight(points, [&](std::size_t i) { return static_cast<bool>(timingDark[i]); });
  return solidShare + static_cast<double>(timingRight) / static_cast<double>(timingDark.size());
}

std::optional<std::array<ResultPoint, 4>> Detector::extremeCorners(
    const std::array<ResultPoint, 4>& cornerPoints) const {
  // A symbol turned by about 45 degrees meets the rectangle search's diagonal walks side-on, so
  // its corners are found anywhere along the sides; its true corners are then the topmost,
  // leftmost, bottommost and rightmost dark pixels around the found ones.
  float minX = cornerPoints[0].X(), maxX = minX, minY = cornerPoints[0].Y(), maxY = minY;
  for (const auto& p : cornerPoints) {
    minX = std::min(minX, p.X());
    maxX = std::max(maxX, p.X());
    minY = std::min(minY, p.Y());
    maxY = std::max(maxY, p.Y());
  }
  // The found points may all lie on two sides, or at the middles of the four, where they span a
  // square half the symbol's diagonal: a square around their centre, their largest extent to
  // each side, holds the whole symbol.
  const float half = std::max(maxX - minX, maxY - minY) + 2.0f;
  const float midX = (minX + maxX) / 2.0f;
  const float midY = (minY + maxY) / 2.0f;
  const int left = std::max(0, saturatingToInt(midX - half));
  const int right = std::min(image_->Width() - 1, saturatingToInt(midX + half));
  const int top = std::max(0, saturatingToInt(midY - half));
  const int bottom = std::min(image_->Height() - 1, saturatingToInt(midY + half));
  if (left >= right || top >= bottom) return std::nullopt;
  std::optional<ResultPoint> leftmost, rightmost, topmost, bottommost;
  // Row by row, a 32-pixel word at a time: only the first and the last dark pixel of each row's
  // span can be an extreme (the first row's first, the last row's last, as a scan in reading
  // order meets them).
  const std::vector<std::uint32_t>& bits = image_->Bits();
  const std::size_t rowSize = static_cast<std::size_t>(image_->RowSize());
  const int firstWord = left >> 5;
  const int lastWord = right >> 5;
  auto wordAt = [&](std::size_t base, int w) {
    std::uint32_t word = bits[base + static_cast<std::size_t>(w)];
    if (w == firstWord) word &= ~0u << (left & 31);
    if (w == lastWord && (right & 31) != 31) word &= (1u << ((right & 31) + 1)) - 1u;
    return word;
  };
  for (int y = top; y <= bottom; y++) {
    const std::size_t base = static_cast<std::size_t>(y) * rowSize;
    int first = -1;
    for (int w = firstWord; w <= lastWord && first < 0; w++)
      if (const std::uint32_t word = wordAt(base, w); word != 0) first = w * 32 + std::countr_zero(word);
    if (first < 0) continue;
    int last = first;
    for (int w = lastWord; w >= firstWord; w--)
      if (const std::uint32_t word = wordAt(base, w); word != 0) {
        last = w * 32 + 31 - std::countl_zero(word);
        break;
      }
    const ResultPoint firstPoint(static_cast<float>(first), static_cast<float>(y));
    const ResultPoint lastPoint(static_cast<float>(last), static_cast<float>(y));
    if (!topmost) topmost = firstPoint;
    bottommost = lastPoint;
    if (!leftmost || firstPoint.X() < leftmost->X()) leftmost = firstPoint;
    if (!rightmost || lastPoint.X() > rightmost->X()) rightmost = lastPoint;
  }
  if (!leftmost) return std::nullopt;
  // In the rectangle search's order (its sides are A-B, A-C, B-D and C-D), moved one pixel
  // inwards as it moves its corners.
  const float mx = (leftmost->X() + rightmost->X()) / 2.0f;
  const float my = (topmost->Y() + bottommost->Y()) / 2.0f;
  auto inward = [&](const ResultPoint& p) {
    return ResultPoint(p.X() + (p.X() < mx   ? 1.0f
                                : p.X() > mx ? -1.0f
                                             : 0.0f),
                       p.Y() + (p.Y() < my   ? 1.0f
                                : p.Y() > my ? -1.0f
                                             : 0.0f));
  };
  return std::array<ResultPoint, 4>{inward(*leftmost), inward(*bottommost), inward(*topmost),
                                    inward(*rightmost)};
}

bool Detector::search(const std::function<bool(const DetectorResult&)>& accept,
                      const DecodeHints* hints) const {
  const int width = image_->Width();
  const int height = image_->Height();
  // Starting points on ever finer grids: the centre, then 2 x 2, 3 x 3, ... cells.
  std::vector<std::array<int, 2>> starts;
  for (int n = 1; n <= 20 && std::ssize(starts) < MAX_SEARCH_STARTS; n++) {
    const int cellW = width / n;
    const int cellH = height / n;
    if (cellW < 12 || cellH < 12) break;
    for (int j = 0; j < n && std::ssize(starts) < MAX_SEARCH_STARTS; j++)
      for (int i = 0; i < n && std::ssize(starts) < MAX_SEARCH_STARTS; i++)
        starts.push_back({cellW * i + cellW / 2, cellH * j + cellH / 2});
  }
  return searchFrom(starts, accept, hints);
}

bool Detector::searchFrom(const std::vector<std::array<int, 2>>& starts,
                          const std::function<bool(const DetectorResult&)>& accept,
                          const DecodeHints* hints) const {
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

  auto rectangleAt = [&](int initSize, int x, int y) -> std::optional<std::array<ResultPoint, 4>> {
    const auto rectangle = WhiteRectangleDetector::Create(*image_, initSize, x, y);
    if (!rectangle) return std::nullopt;
    return rectangle->detect();
  };

  int tried = 0;
  for (const auto& [x, y] : starts) {
    if (tried++ >= MAX_SEARCH_STARTS || deadlineReached(hints)) return false;
    auto corners = rectangleAt(WhiteRectangleDetector::INIT_SIZE, x, y);
    // The start box, taller or wider than a symbol of 8 or 10 modules drawn at a pixel or
    // two a module, holds that symbol's edge from the start and grows past it to the
    // image's edge. Such symbols fill only small pictures, where a box of a few pixels is
    // tried as well.
    if (!corners && std::min(width, height) <= SMALL_PICTURE) corners = rectangleAt(SMALL_INIT_SIZE, x, y);
    if (!corners || alreadySeen(*corners)) continue;
    if (searchQuad(*corners, accept)) return true;
    if (const auto diamond = extremeCorners(*corners))
      if (searchQuad(*diamond, accept)) return true;
  }
  return false;
}

}  // namespace Kodrin::DataMatrix::Internal
