// Aztec detection: bull's-eye, orientation, mode message and grid sampling.
#include "kodrin/aztec/detector/Detector.h"

#include <bit>
#include <cmath>
#include <memory>

#include "kodrin/aztec/AztecLayout.h"
#include "kodrin/common/GridSampler.h"
#include "kodrin/common/PerspectiveTransform.h"
#include "kodrin/common/detector/MathUtils.h"
#include "kodrin/common/detector/WhiteRectangleDetector.h"
#include "kodrin/common/reedsolomon/ReedSolomonDecoder.h"

namespace Kodrin::Aztec::Internal {

using Common::Detector::MathUtils;
using Common::Detector::WhiteRectangleDetector;

namespace {

float distance(Detector::Point a, Detector::Point b) {
  return MathUtils::distance(a.X, a.Y, b.X, b.Y);
}

float distance(const ResultPoint& a, const ResultPoint& b) {
  return MathUtils::distance(a.X(), a.Y(), b.X(), b.Y());
}

// The square whose corners lie `newSide / oldSide` times as far from the centre along the two
// diagonals (each diagonal scaled about its own midpoint).
std::array<ResultPoint, 4> expandSquare(const std::array<ResultPoint, 4>& cornerPoints, int oldSide,
                                        int newSide) {
  const float ratio = static_cast<float>(newSide) / (2.0f * static_cast<float>(oldSide));
  std::array<ResultPoint, 4> result;
  for (int i = 0; i < 2; i++) {
    const ResultPoint& a = cornerPoints[static_cast<std::size_t>(i)];
    const ResultPoint& b = cornerPoints[static_cast<std::size_t>(i + 2)];
    const float dx = a.X() - b.X();
    const float dy = a.Y() - b.Y();
    const float centerX = (a.X() + b.X()) / 2.0f;
    const float centerY = (a.Y() + b.Y()) / 2.0f;
    result[static_cast<std::size_t>(i)] = ResultPoint(centerX + ratio * dx, centerY + ratio * dy);
    result[static_cast<std::size_t>(i + 2)] = ResultPoint(centerX - ratio * dx, centerY - ratio * dy);
  }
  return result;
}

// The rounded mean of four points.
Detector::Point meanPoint(const ResultPoint& a, const ResultPoint& b, const ResultPoint& c,
                          const ResultPoint& d) {
  return {MathUtils::round((a.X() + b.X() + c.X() + d.X()) / 4.0f),
          MathUtils::round((a.Y() + b.Y() + c.Y() + d.Y()) / 4.0f)};
}

}  // namespace

std::optional<AztecDetectorResult> Detector::detect(bool isMirror) {
  const auto center = getMatrixCenter();
  if (!center) return std::nullopt;
  return detectAt(*center, isMirror);
}

std::optional<AztecDetectorResult> Detector::detectAt(Point center, bool isMirror) {
  if (!isValid(center.X, center.Y)) return std::nullopt;
  // The centres of the modules just outside the bull's-eye, where the orientation marks and the
  // mode message are.
  auto bullsEyeCorners = getBullsEyeCorners(center);
  if (!bullsEyeCorners) return std::nullopt;
  return finishDetection(*bullsEyeCorners, isMirror, false);
}

std::optional<AztecDetectorResult> Detector::detectByRingSides(Point center, float moduleSize,
                                                               bool isMirror) {
  if (!isValid(center.X, center.Y) || !(moduleSize > 0.0f)) return std::nullopt;
  // The rays start in the middle of the dark centre module: the nearest dark pixel, then the
  // middle of its dark runs along the row and the column.
  if (!pixel(center.X, center.Y)) {
    const int reach = std::max(1, static_cast<int>(moduleSize));
    std::optional<Point> nearest;
    for (int r = 1; r <= reach && !nearest; r++)
      for (int dy = -r; dy <= r && !nearest; dy++)
        for (int dx = -r; dx <= r && !nearest; dx++)
          if (std::max(std::abs(dx), std::abs(dy)) == r && pixel(center.X + dx, center.Y + dy))
            nearest = Point{center.X + dx, center.Y + dy};
    if (!nearest) return std::nullopt;
    center = *nearest;
  }
  for (int pass = 0; pass < 2; pass++) {
    int left = center.X;
    int right = center.X;
    while (pixel(left - 1, center.Y)) left--;
    while (pixel(right + 1, center.Y)) right++;
    center.X = (left + right) / 2;
    int top = center.Y;
    int bottom = center.Y;
    while (pixel(center.X, top - 1)) top--;
    while (pixel(center.X, bottom + 1)) bottom++;
    center.Y = (top + bottom) / 2;
  }
  for (const int rings : {5, 7}) {
    const auto ringCorners = fitRingCorners(center, moduleSize, rings);
    if (!ringCorners) continue;
    compact_ = rings == 5;
    nbCenterLayers_ = rings;
    // From the middle of the last light ring (rings - 2 modules from the centre) to the
    // centres of the modules round the bull's-eye (rings modules from it), through the
    // perspective the ring is seen in.
    const float h = static_cast<float>(rings) - 2.0f;
    const auto& r = *ringCorners;
    const auto transform = Common::PerspectiveTransform::quadrilateralToQuadrilateral(
        -h, -h, h, -h, h, h, -h, h, r[0].X(), r[0].Y(), r[1].X(), r[1].Y(), r[2].X(), r[2].Y(), r[3].X(),
        r[3].Y());
    const float n = static_cast<float>(rings);
    std::array<float, 8> modeRing = {-n, -n, n, -n, n, n, -n, n};
    transform.transformPoints(modeRing);
    std::array<ResultPoint, 4> modeCorners;
    for (std::size_t i = 0; i < 4; i++) modeCorners[i] = ResultPoint(modeRing[2 * i], modeRing[2 * i + 1]);
    if (auto result = finishDetection(modeCorners, isMirror, true)) return result;
  }
  return std::nullopt;
}

std::optional<AztecDetectorResult> Detector::finishDetection(std::array<ResultPoint, 4> bullsEyeCorners,
                                                             bool isMirror, bool refine) {
  if (isMirror) std::swap(bullsEyeCorners[0], bullsEyeCorners[2]);
  if (!extractParameters(bullsEyeCorners)) return std::nullopt;

  auto& c = bullsEyeCorners;
  std::array<ResultPoint, 4> gridCorners = {
      c[static_cast<std::size_t>(shift_ % 4)], c[static_cast<std::size_t>((shift_ + 1) % 4)],
      c[static_cast<std::size_t>((shift_ + 2) % 4)], c[static_cast<std::size_t>((shift_ + 3) % 4)]};
  if (refine) {
    refineGridCorners(gridCorners);
    for (std::size_t i = 0; i < 4; i++) c[(static_cast<std::size_t>(shift_) + i) % 4] = gridCorners[i];
  }
  auto bits = sampleGrid(gridCorners[0], gridCorners[1], gridCorners[2], gridCorners[3]);
  if (!bits) return std::nullopt;
  const auto corners = getMatrixCornerPoints(c);
  return AztecDetectorResult(std::make_shared<BitMatrix>(std::move(*bits)),
                             std::vector<ResultPoint>(corners.begin(), corners.end()), compact_,
                             nbDataBlocks_, nbLayers_);
}

float Detector::gridAlignment(const std::array<ResultPoint, 4>& gridCorners, int radius,
                              std::vector<float>& points) const {
  const int dimension = getDimension();
  const float low = static_cast<float>(dimension) / 2.0f - static_cast<float>(nbCenterLayers_);
  const float high = static_cast<float>(dimension) / 2.0f + static_cast<float>(nbCenterLayers_);
  const auto transform = Common::PerspectiveTransform::quadrilateralToQuadrilateral(
      low, low, high, low, high, high, low, high, gridCorners[0].X(), gridCorners[0].Y(), gridCorners[1].X(),
      gridCorners[1].Y(), gridCorners[2].X(), gridCorners[2].Y(), gridCorners[3].X(), gridCorners[3].Y());
  // A sample of about 40 x 40 module centres no further than `radius` modules from the centre,
  // each with the eight points round it a third of a module away along the grid's axes and
  // diagonals.
  constexpr float OFFSET = 0.3f;
  const int center = dimension / 2;
  const int first = std::max(0, center - radius);
  const int last = std::min(dimension - 1, center + radius);
  const int step = std::max(1, (last - first + 1) / 40);
  points.clear();
  for (int y = first; y <= last; y += step) {
    for (int x = first; x <= last; x += step) {
      const float gx = static_cast<float>(x) + 0.5f;
      const float gy = static_cast<float>(y) + 0.5f;
      const float sample[] = {gx,          gy,          gx - OFFSET, gy,          gx + OFFSET, gy,
                              gx,          gy - OFFSET, gx,          gy + OFFSET, gx - OFFSET, gy - OFFSET,
                              gx + OFFSET, gy - OFFSET, gx - OFFSET, gy + OFFSET, gx + OFFSET, gy + OFFSET};
      points.insert(points.end(), std::begin(sample), std::end(sample));
    }
  }
  transform.transformPoints(points);
  auto at = [&](std::size_t i, bool& inside) {
    const float px = points[i];
    const float py = points[i + 1];
    inside = px >= 0.0f && py >= 0.0f && px < static_cast<float>(image_->Width()) &&
             py < static_cast<float>(image_->Height());
    return inside && image_->get(static_cast<int>(px), static_cast<int>(py));
  };
  int agree = 0;
  for (std::size_t i = 0; i + 18 <= points.size(); i += 18) {
    bool inside = false;
    const bool middle = at(i, inside);
    if (!inside) continue;
    for (std::size_t k = 2; k < 18; k += 2) {
      bool near = false;
      if (at(i + k, near) == middle && near) agree++;
    }
  }
  return static_cast<float>(agree);
}

void Detector::refineGridCorners(std::array<ResultPoint, 4>& gridCorners) const {
  // A module centre sits in the middle of a module, so off-centre samples agree with it; a grid
  // that is off by a third of a module far from the bull's-eye (its corners are only 2 rings
  // modules apart) loses that agreement. A descent over moves of the whole grid (shift, scale,
  // turn, one side nearer) and of single corners, with shrinking steps.
  std::vector<float> points;
  float centerX = 0.0f;
  float centerY = 0.0f;
  for (const auto& p : gridCorners) {
    centerX += p.X() / 4.0f;
    centerY += p.Y() / 4.0f;
  }
  // Each move gives the displacement of corner i for a step of one pixel.
  auto move = [&](int kind, std::size_t i, float& mx, float& my) {
    const float rx = gridCorners[i].X() - centerX;
    const float ry = gridCorners[i].Y() - centerY;
    const float radius = std::max(1.0f, std::sqrt(rx * rx + ry * ry));
    mx = 0.0f;
    my = 0.0f;
    switch (kind) {
      case 0:
        mx = 1.0f;
        break;  // shift in x
      case 1:
        my = 1.0f;
        break;  // shift in y
      case 2:
        mx = rx / radius;
        my = ry / radius;
        break;  // scale
      case 3:
        mx = -ry / radius;
        my = rx / radius;
        break;  // turn
      default: {
        // Kinds 4-7 move corner kind - 4 in x, 8-11 in y; 12-15 pull side kind - 12 (corners
        // i and i + 1) outward, a perspective change.
        if (kind < 8) {
          if (i == static_cast<std::size_t>(kind - 4)) mx = 1.0f;
        } else if (kind < 12) {
          if (i == static_cast<std::size_t>(kind - 8)) my = 1.0f;
        } else if (i == static_cast<std::size_t>(kind - 12) || i == static_cast<std::size_t>(kind - 11) % 4) {
          mx = rx / radius;
          my = ry / radius;
        }
      }
    }
  };
  // From the bull's-eye outward, so that each stage starts close enough for the next.
  const int halfDimension = getDimension() / 2;
  for (int radius = 2 * nbCenterLayers_;; radius *= 2) {
    const int stageRadius = std::min(radius, halfDimension);
    float best = gridAlignment(gridCorners, stageRadius, points);
    for (const float stepSize : {1.0f, 0.5f, 0.25f, 0.12f}) {
      for (int round = 0; round < 6; round++) {
        bool improved = false;
        for (int kind = 0; kind < 16; kind++) {
          for (const float sign : {-1.0f, 1.0f}) {
            auto candidate = gridCorners;
            for (std::size_t i = 0; i < 4; i++) {
              float mx = 0.0f;
              float my = 0.0f;
              move(kind, i, mx, my);
              candidate[i] = ResultPoint(candidate[i].X() + sign * stepSize * mx,
                                         candidate[i].Y() + sign * stepSize * my);
            }
            const float score = gridAlignment(candidate, stageRadius, points);
            if (score > best) {
              best = score;
              gridCorners = candidate;
              improved = true;
            }
          }
        }
        if (!improved) break;
      }
    }
    if (stageRadius == halfDimension) break;
  }
}

std::optional<std::array<ResultPoint, 4>> Detector::fitRingCorners(Point center, float moduleSize,
                                                                   int rings) const {
  // Along a ray from the centre of the dark centre module, the rings give colour changes of about
  // equal spacing (the first after half a module); the rings - 1 changes inside the outermost
  // dark ring are always there (its outer edge need not be: the mode message round it may be
  // dark too). Each ring edge runs round a square, a quadrilateral in perspective, and the edges
  // of one side are near-parallel lines: one direction fitted to all of them is far steadier
  // than a line through one ring's few points.
  constexpr int RAYS = 120;
  constexpr float PI = 3.14159265f;
  const int edgeChanges = rings - 1;
  const float originX = static_cast<float>(center.X) + 0.5f;
  const float originY = static_cast<float>(center.Y) + 0.5f;
  const float maxDistance = moduleSize * 2.0f * static_cast<float>(rings + 2) + 4.0f;
  struct Ray {
    float angle;
    float dx;
    float dy;
    std::array<float, 8> changes;  // distances of the colour changes from the origin
  };
  std::vector<Ray> rays;
  rays.reserve(RAYS);
  if (!pixel(center.X, center.Y)) return std::nullopt;
  for (int r = 0; r < RAYS; r++) {
    Ray ray{};
    ray.angle = 2.0f * PI * static_cast<float>(r) / RAYS;
    ray.dx = std::cos(ray.angle);
    ray.dy = std::sin(ray.angle);
    int found = 0;
    bool color = true;
    for (float t = 0.25f; t < maxDistance && found < edgeChanges; t += 0.25f) {
      const float x = originX + t * ray.dx;
      const float y = originY + t * ray.dy;
      if (x < 0.0f || y < 0.0f) break;
      const int px = static_cast<int>(x);
      const int py = static_cast<int>(y);
      if (px >= image_->Width() || py >= image_->Height()) break;
      if (image_->get(px, py) != color) {
        ray.changes[static_cast<std::size_t>(found++)] = t - 0.125f;
        color = !color;
      }
    }
    if (found < edgeChanges) continue;
    // Equal spacing, so that noise or a neighbour does not pass for a ring.
    const float last = ray.changes[static_cast<std::size_t>(edgeChanges - 1)];
    const float spacing = (last - ray.changes[0]) / static_cast<float>(edgeChanges - 1);
    bool even = spacing > 0.0f && ray.changes[0] <= 1.3f * spacing;
    for (int i = 1; i < edgeChanges && even; i++) {
      const float run =
          ray.changes[static_cast<std::size_t>(i)] - ray.changes[static_cast<std::size_t>(i - 1)];
      even = run >= 0.6f * spacing && run <= 1.45f * spacing;
    }
    if (even) rays.push_back(ray);
  }
  if (rays.size() < RAYS / 2) return std::nullopt;

  // The corners lie where the distance to the outermost edge peaks, four times round: the phase
  // of its fourth harmonic.
  float harmonicX = 0.0f;
  float harmonicY = 0.0f;
  for (const auto& ray : rays) {
    const float radius = ray.changes[static_cast<std::size_t>(edgeChanges - 1)];
    harmonicX += radius * std::cos(4.0f * ray.angle);
    harmonicY += radius * std::sin(4.0f * ray.angle);
  }
  const float cornerAngle = std::atan2(harmonicY, harmonicX) / 4.0f;

  // Per side: the rays that meet it away from the corners (which blur rounds off), the edge
  // points of changes 1 .. edgeChanges - 1 on them.
  struct Line {
    float px, py, dx, dy;  // a point and the unit direction
  };
  std::array<Line, 4> lines{};
  const float target = static_cast<float>(rings) - 2.0f;  // the middle of the last light ring
  for (int side = 0; side < 4; side++) {
    const float from = cornerAngle + static_cast<float>(side) * PI / 2.0f + PI / 9.0f;
    const float span = PI / 2.0f - 2.0f * PI / 9.0f;
    std::vector<const Ray*> sideRays;
    for (const auto& ray : rays) {
      float a = std::fmod(ray.angle - from, 2.0f * PI);
      if (a < 0.0f) a += 2.0f * PI;
      if (a <= span) sideRays.push_back(&ray);
    }
    if (sideRays.size() < 4) return std::nullopt;
    // One direction for all edges: the principal axis of the points, each centred on the mean
    // of its own edge; points far off their edge's line (a ray that met a neighbour) are dropped
    // and the fit repeated.
    struct SidePoint {
      int k;
      float x;
      float y;
    };
    std::vector<SidePoint> sidePoints;
    for (const Ray* ray : sideRays)
      for (int k = 1; k < edgeChanges; k++) {
        const float t = ray->changes[static_cast<std::size_t>(k)];
        sidePoints.push_back({k, originX + t * ray->dx, originY + t * ray->dy});
      }
    std::array<float, 8> meanX{}, meanY{};
    float dx = 1.0f;
    float dy = 0.0f;
    const float tolerance = std::max(0.75f, 0.25f * moduleSize);
    for (int pass = 0; pass < 3; pass++) {
      std::array<float, 8> sumX{}, sumY{};
      std::array<int, 8> count{};
      for (const auto& p : sidePoints) {
        sumX[static_cast<std::size_t>(p.k)] += p.x;
        sumY[static_cast<std::size_t>(p.k)] += p.y;
        count[static_cast<std::size_t>(p.k)]++;
      }
      for (int k = 1; k < edgeChanges; k++) {
        const auto i = static_cast<std::size_t>(k);
        if (count[i] < 2) return std::nullopt;
        meanX[i] = sumX[i] / static_cast<float>(count[i]);
        meanY[i] = sumY[i] / static_cast<float>(count[i]);
      }
      float cxx = 0.0f, cxy = 0.0f, cyy = 0.0f;
      for (const auto& p : sidePoints) {
        const float ex = p.x - meanX[static_cast<std::size_t>(p.k)];
        const float ey = p.y - meanY[static_cast<std::size_t>(p.k)];
        cxx += ex * ex;
        cxy += ex * ey;
        cyy += ey * ey;
      }
      const float theta = 0.5f * std::atan2(2.0f * cxy, cxx - cyy);
      dx = std::cos(theta);
      dy = std::sin(theta);
      std::erase_if(sidePoints, [&](const SidePoint& p) {
        return std::abs((p.x - meanX[static_cast<std::size_t>(p.k)]) * -dy +
                        (p.y - meanY[static_cast<std::size_t>(p.k)]) * dx) > tolerance;
      });
    }
    // Each edge's offset along the normal grows linearly with its ring distance k + 0.5; the
    // regression through all of them gives the line at the target distance and evens out the
    // binarizer's bias, which moves rising and falling edges opposite ways.
    float sumD = 0.0f, sumO = 0.0f, sumDD = 0.0f, sumDO = 0.0f;
    const int n = edgeChanges - 1;
    for (int k = 1; k < edgeChanges; k++) {
      const float d = static_cast<float>(k) + 0.5f;
      const float o = (meanX[static_cast<std::size_t>(k)] - originX) * -dy +
                      (meanY[static_cast<std::size_t>(k)] - originY) * dx;
      sumD += d;
      sumO += o;
      sumDD += d * d;
      sumDO += d * o;
    }
    const float denominator = static_cast<float>(n) * sumDD - sumD * sumD;
    if (!(std::abs(denominator) > 0.0f)) return std::nullopt;
    const float slope = (static_cast<float>(n) * sumDO - sumD * sumO) / denominator;
    const float intercept = (sumO - slope * sumD) / static_cast<float>(n);
    const float offset = intercept + slope * target;
    // The point on the line nearest the mean of the outermost edge, moved to the offset.
    const float mx = meanX[static_cast<std::size_t>(edgeChanges - 1)] - originX;
    const float my = meanY[static_cast<std::size_t>(edgeChanges - 1)] - originY;
    const float along = mx * dx + my * dy;
    lines[static_cast<std::size_t>(side)] = {originX + along * dx - offset * dy,
                                             originY + along * dy + offset * dx, dx, dy};
  }

  // Corner k + 1 where side k meets side k + 1; in increasing angle, which is clockwise on screen.
  std::array<ResultPoint, 4> corners;
  for (int side = 0; side < 4; side++) {
    const Line& a = lines[static_cast<std::size_t>(side)];
    const Line& b = lines[static_cast<std::size_t>((side + 1) % 4)];
    const float det = a.dx * b.dy - a.dy * b.dx;
    if (std::abs(det) < 0.3f) return std::nullopt;  // nearly parallel: not a square's sides
    const float t = ((b.px - a.px) * b.dy - (b.py - a.py) * b.dx) / det;
    corners[static_cast<std::size_t>(side)] = ResultPoint(a.px + t * a.dx, a.py + t * a.dy);
  }
  // A square seen at a moderate slant: corners at similar distances from the centre.
  float meanRadius = 0.0f;
  for (const auto& c : corners) meanRadius += MathUtils::distance(c.X(), c.Y(), originX, originY) / 4.0f;
  for (const auto& c : corners) {
    const float r = MathUtils::distance(c.X(), c.Y(), originX, originY);
    if (!(r >= 0.6f * meanRadius && r <= 1.5f * meanRadius)) return std::nullopt;
  }
  return corners;
}

bool Detector::extractParameters(const std::array<ResultPoint, 4>& bullsEyeCorners) {
  for (const auto& corner : bullsEyeCorners)
    if (!isValid(corner)) return false;
  const int length = 2 * nbCenterLayers_;
  // The ring round the bull's-eye, side by side, each side read clockwise.
  const std::array<int, 4> sides = {
      sampleLine(bullsEyeCorners[0], bullsEyeCorners[1], length),
      sampleLine(bullsEyeCorners[1], bullsEyeCorners[2], length),
      sampleLine(bullsEyeCorners[2], bullsEyeCorners[3], length),
      sampleLine(bullsEyeCorners[3], bullsEyeCorners[0], length),
  };
  const auto rotation = getRotation(sides, length);
  if (!rotation) return false;
  shift_ = *rotation;

  // A compact side is two orientation bits, seven message bits and one orientation bit; a full
  // side has a reference-grid module in the middle of its ten message bits, which is skipped.
  std::int64_t parameterData = 0;
  for (int i = 0; i < 4; i++) {
    const int side = sides[static_cast<std::size_t>((shift_ + i) % 4)];
    if (compact_) {
      parameterData = (parameterData << 7) + ((side >> 1) & 0x7F);
    } else {
      parameterData = (parameterData << 10) + ((side >> 2) & 0x3E0) + ((side >> 1) & 0x1F);
    }
  }
  const auto correctedData = getCorrectedParameterData(parameterData, compact_);
  if (!correctedData) {
    // An Aztec rune: a compact bull's-eye with no layers, whose mode message holds one byte and
    // is inverted at every other bit. Read only where the message is no ordinary one, and only
    // with at most one word to mend (a rune has no data to confirm it).
    if (!compact_) return false;
    const auto rune = getRuneValue(parameterData);
    if (!rune) return false;
    nbLayers_ = 0;
    nbDataBlocks_ = *rune;
    return true;
  }
  if (compact_) {
    nbLayers_ = (*correctedData >> 6) + 1;
    nbDataBlocks_ = (*correctedData & 0x3F) + 1;
  } else {
    nbLayers_ = (*correctedData >> 11) + 1;
    nbDataBlocks_ = (*correctedData & 0x7FF) + 1;
  }
  return true;
}

std::optional<int> Detector::getRotation(const std::array<int, 4>& sides, int length) {
  // The first two and the last bit of each side: the orientation marks at its two corners.
  int cornerBits = 0;
  for (int side : sides) {
    const int t = ((side >> (length - 2)) << 1) + (side & 1);
    cornerBits = (cornerBits << 3) + t;
  }
  // Rotate right by one within 12 bits, so the three marks of each corner stand together.
  cornerBits = ((cornerBits & 1) << 11) + (cornerBits >> 1);
  // The four patterns differ pairwise in eight bits, so two wrong modules are still unambiguous.
  for (int shift = 0; shift < 4; shift++) {
    if (std::popcount(
            static_cast<unsigned>(cornerBits ^ EXPECTED_CORNER_BITS[static_cast<std::size_t>(shift)])) <= 2)
      return shift;
  }
  return std::nullopt;
}

std::optional<int> Detector::getCorrectedParameterData(std::int64_t parameterData, bool compact) {
  const int numCodewords = compact ? 7 : 10;
  const int numDataCodewords = compact ? 2 : 4;
  std::vector<int> parameterWords(static_cast<std::size_t>(numCodewords));
  for (int i = numCodewords - 1; i >= 0; --i) {
    parameterWords[static_cast<std::size_t>(i)] = static_cast<int>(parameterData & 0xF);
    parameterData >>= 4;
  }
  const Common::ReedSolomon::ReedSolomonDecoder decoder(Common::ReedSolomon::GenericGF::AZTEC_PARAM());
  if (!decoder.decode(parameterWords, numCodewords - numDataCodewords)) return std::nullopt;
  int result = 0;
  for (int i = 0; i < numDataCodewords; i++)
    result = (result << 4) + parameterWords[static_cast<std::size_t>(i)];
  return result;
}

std::optional<int> Detector::getRuneValue(std::int64_t parameterData) {
  constexpr std::int64_t RUNE_PATTERN = 0xAAAAAAA;  // 28 bits, 1 0 1 0 ... from the first
  constexpr int CODEWORDS = 7;
  constexpr int DATA_CODEWORDS = 2;
  parameterData ^= RUNE_PATTERN;
  std::array<int, CODEWORDS> words{};
  for (int i = CODEWORDS - 1; i >= 0; --i) {
    words[static_cast<std::size_t>(i)] = static_cast<int>(parameterData & 0xF);
    parameterData >>= 4;
  }
  const Common::ReedSolomon::ReedSolomonDecoder decoder(Common::ReedSolomon::GenericGF::AZTEC_PARAM());
  const auto changed = decoder.correct(words, CODEWORDS - DATA_CODEWORDS);
  if (!changed || *changed > 1) return std::nullopt;
  return (words[0] << 4) + words[1];
}

std::optional<std::array<ResultPoint, 4>> Detector::getBullsEyeCorners(Point center) {
  Point pina = center;
  Point pinb = center;
  Point pinc = center;
  Point pind = center;
  bool color = true;

  // Walk out along the four diagonals ring by ring while the rings keep their width and stay
  // square.
  for (nbCenterLayers_ = 1; nbCenterLayers_ < 9; nbCenterLayers_++) {
    const Point pouta = getFirstDifferent(pina, color, 1, -1);
    const Point poutb = getFirstDifferent(pinb, color, 1, 1);
    const Point poutc = getFirstDifferent(pinc, color, -1, 1);
    const Point poutd = getFirstDifferent(pind, color, -1, -1);

    if (nbCenterLayers_ > 2) {
      const float q = distance(poutd, pouta) * static_cast<float>(nbCenterLayers_) /
                      (distance(pind, pina) * static_cast<float>(nbCenterLayers_ + 2));
      if (!(q >= 0.75f && q <= 1.25f) || !isWhiteOrBlackRectangle(pouta, poutb, poutc, poutd)) break;
    }
    pina = pouta;
    pinb = poutb;
    pinc = poutc;
    pind = poutd;
    color = !color;
  }
  if (nbCenterLayers_ != 5 && nbCenterLayers_ != 7) return std::nullopt;
  compact_ = nbCenterLayers_ == 5;

  // Half a pixel outward: the outer edge of the last ring's corner pixels.
  const std::array<ResultPoint, 4> ring = {
      ResultPoint(static_cast<float>(pina.X) + 0.5f, static_cast<float>(pina.Y) - 0.5f),
      ResultPoint(static_cast<float>(pinb.X) + 0.5f, static_cast<float>(pinb.Y) + 0.5f),
      ResultPoint(static_cast<float>(pinc.X) - 0.5f, static_cast<float>(pinc.Y) + 0.5f),
      ResultPoint(static_cast<float>(pind.X) - 0.5f, static_cast<float>(pind.Y) - 0.5f),
  };
  return expandSquare(ring, 2 * nbCenterLayers_ - 3, 2 * nbCenterLayers_);
}

std::optional<Detector::Point> Detector::getMatrixCenter() const {
  ResultPoint pointA;
  ResultPoint pointB;
  ResultPoint pointC;
  ResultPoint pointD;

  // A dark region round the image centre, by its white border or, failing that, by walking out
  // diagonally from near the centre.
  const auto fromCorners = [&](int cx, int cy) {
    pointA = getFirstDifferent({cx + 7, cy - 7}, false, 1, -1).toResultPoint();
    pointB = getFirstDifferent({cx + 7, cy + 7}, false, 1, 1).toResultPoint();
    pointC = getFirstDifferent({cx - 7, cy + 7}, false, -1, 1).toResultPoint();
    pointD = getFirstDifferent({cx - 7, cy - 7}, false, -1, -1).toResultPoint();
  };

  const auto whiteRectangle = WhiteRectangleDetector::Create(*image_);
  if (!whiteRectangle) return std::nullopt;
  if (const auto found = whiteRectangle->detect()) {
    pointA = (*found)[0];
    pointB = (*found)[1];
    pointC = (*found)[2];
    pointD = (*found)[3];
  } else {
    fromCorners(image_->Width() / 2, image_->Height() / 2);
  }
  Point center = meanPoint(pointA, pointB, pointC, pointD);

  // Again from a small box round that estimate, which sits on the bull's-eye itself.
  const auto aroundCenter = WhiteRectangleDetector::Create(*image_, 15, center.X, center.Y);
  if (!aroundCenter) return std::nullopt;
  if (const auto found = aroundCenter->detect()) {
    pointA = (*found)[0];
    pointB = (*found)[1];
    pointC = (*found)[2];
    pointD = (*found)[3];
  } else {
    fromCorners(center.X, center.Y);
  }
  return meanPoint(pointA, pointB, pointC, pointD);
}

std::array<ResultPoint, 4> Detector::getMatrixCornerPoints(
    const std::array<ResultPoint, 4>& bullsEyeCorners) const {
  return expandSquare(bullsEyeCorners, 2 * nbCenterLayers_, getDimension());
}

std::optional<BitMatrix> Detector::sampleGrid(const ResultPoint& topLeft, const ResultPoint& topRight,
                                              const ResultPoint& bottomRight,
                                              const ResultPoint& bottomLeft) const {
  const int dimension = getDimension();
  const float low = static_cast<float>(dimension) / 2.0f - static_cast<float>(nbCenterLayers_);
  const float high = static_cast<float>(dimension) / 2.0f + static_cast<float>(nbCenterLayers_);
  return Common::GridSampler::Instance()->sampleGrid(
      *image_, dimension, dimension, low, low, high, low, high, high, low, high, topLeft.X(), topLeft.Y(),
      topRight.X(), topRight.Y(), bottomRight.X(), bottomRight.Y(), bottomLeft.X(), bottomLeft.Y());
}

int Detector::sampleLine(const ResultPoint& p1, const ResultPoint& p2, int size) const {
  int result = 0;
  const float d = distance(p1, p2);
  if (!(d > 0.0f)) return 0;
  const float moduleSize = d / static_cast<float>(size);
  const float px = p1.X();
  const float py = p1.Y();
  const float dx = moduleSize * (p2.X() - p1.X()) / d;
  const float dy = moduleSize * (p2.Y() - p1.Y()) / d;
  for (int i = 0; i < size; i++) {
    const float fi = static_cast<float>(i);
    if (pixel(MathUtils::round(px + fi * dx), MathUtils::round(py + fi * dy))) result |= 1 << (size - i - 1);
  }
  return result;
}

bool Detector::isWhiteOrBlackRectangle(Point p1, Point p2, Point p3, Point p4) const {
  // Three pixels inward, onto the ring just walked across.
  constexpr int corr = 3;
  p1 = {p1.X - corr, p1.Y + corr};
  p2 = {p2.X - corr, p2.Y - corr};
  p3 = {p3.X + corr, p3.Y - corr};
  p4 = {p4.X + corr, p4.Y + corr};
  if (!isValid(p1.X, p1.Y) || !isValid(p2.X, p2.Y) || !isValid(p3.X, p3.Y) || !isValid(p4.X, p4.Y))
    return false;
  const int cInit = getColor(p4, p1);
  if (cInit == 0) return false;
  return getColor(p1, p2) == cInit && getColor(p2, p3) == cInit && getColor(p3, p4) == cInit;
}

int Detector::getColor(Point p1, Point p2) const {
  const float d = distance(p1, p2);
  // Whole steps only, so the last sample does not pass p2 (and so cannot leave the image).
  const int steps = static_cast<int>(std::floor(d));
  if (steps <= 0) return 0;
  const float dx = static_cast<float>(p2.X - p1.X) / d;
  const float dy = static_cast<float>(p2.Y - p1.Y) / d;
  int error = 0;
  float px = static_cast<float>(p1.X);
  float py = static_cast<float>(p1.Y);
  const bool colorModel = pixel(p1.X, p1.Y);
  for (int i = 0; i < steps; i++) {
    px += dx;
    py += dy;
    if (pixel(MathUtils::round(px), MathUtils::round(py)) != colorModel) error++;
  }
  const float errRatio = static_cast<float>(error) / d;
  if (errRatio > 0.1f && errRatio < 0.9f) return 0;
  return (errRatio <= 0.1f) == colorModel ? 1 : -1;
}

Detector::Point Detector::getFirstDifferent(Point init, bool color, int dx, int dy) const {
  int x = init.X + dx;
  int y = init.Y + dy;
  while (isValid(x, y) && image_->get(x, y) == color) {
    x += dx;
    y += dy;
  }
  x -= dx;
  y -= dy;
  while (isValid(x, y) && image_->get(x, y) == color) x += dx;
  x -= dx;
  while (isValid(x, y) && image_->get(x, y) == color) y += dy;
  y -= dy;
  return {x, y};
}

int Detector::getDimension() const noexcept {
  return matrixSize(compact_, nbLayers_);
}

bool Detector::isValid(int x, int y) const noexcept {
  return x >= 0 && x < image_->Width() && y > 0 && y < image_->Height();
}

bool Detector::isValid(const ResultPoint& point) const noexcept {
  return isValid(MathUtils::round(point.X()), MathUtils::round(point.Y()));
}

}  // namespace Kodrin::Aztec::Internal
