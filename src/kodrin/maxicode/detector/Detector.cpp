// Locating a MaxiCode bull's-eye and sampling the hexagonal grid around it.
//
// Geometry, in module widths W with x to the right and y down: the centre of module (x, y) lies
// at (x + 0.5 + 0.5 * (y odd), (y + 0.5) * sqrt(3) / 2); the bull's-eye is centred on module
// (14, 16). Its light centre is ringed by three dark rings; the middle of the light gap between
// the middle and the outer dark ring lies about 3.3 W from the centre.
#include "kodrin/maxicode/detector/Detector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "kodrin/common/detector/RunCrossCheck.h"
#include "kodrin/core/BitArray.h"

namespace Kodrin::MaxiCode::Internal {

namespace {

constexpr int WIDTH = 30;
constexpr int HEIGHT = 33;
constexpr float ROW_PITCH = 0.8660254f;  // sqrt(3) / 2
// Drawings at a few pixels per module round the rows to whole pixels, which squeezes them by up
// to a tenth; the rows' pitch is tried at these values.
constexpr float ROW_PITCHES[] = {ROW_PITCH, 0.845f, 0.825f, 0.805f};
constexpr float CENTER_X = 14.5f;
// Radius of the middle of the light gap between the second and third dark rings, in W.
constexpr float GAP_RADIUS = 3.31f;
constexpr int RAYS = 32;
// The least ring width, in pixels, of a bull's-eye searched at the image's own size, and of one
// handed back to be looked at more closely (in an interpolated image).
constexpr float MIN_UNIT = 1.5f;
constexpr float MIN_CLOSER_UNIT = 1.0f;
// The views refined over the whole grid per image.
constexpr int MAX_REFINED_VIEWS = 2;

// The orientation modules (ISO/IEC 16023, the three-module clusters around the finder) and
// whether each is dark.
struct OrientationModule {
  int x, y;
  bool dark;
};
constexpr OrientationModule ORIENTATION[18] = {
    {10, 9, true},  {11, 9, true},   {11, 10, true},   // upper left: all dark
    {17, 9, false}, {17, 10, false}, {18, 10, false},  // upper right: all light
    {7, 15, true},  {7, 16, false},  {8, 16, true},    // left
    {20, 16, true}, {21, 16, false}, {20, 17, true},   // right
    {10, 22, true}, {11, 22, false}, {10, 23, true},   // lower left
    {17, 22, true}, {16, 23, false}, {17, 23, true},   // lower right
};

struct Point {
  float x, y;
};

// A 2 x 2 linear map.
struct Linear {
  float a, b, c, d;  // [[a, b], [c, d]]
  Point apply(float u, float v) const { return {a * u + b * v, c * u + d * v}; }
};

bool dark(const BitMatrix& image, float x, float y) {
  if (!(x >= 0.0f && y >= 0.0f)) return false;  // NaN-aware
  const auto ix = static_cast<long>(x);
  const auto iy = static_cast<long>(y);
  if (ix >= image.Width() || iy >= image.Height()) return false;
  return image.get(static_cast<int>(ix), static_cast<int>(iy));
}

// The eleven runs D L D L D (L) D L D L D across a bull's-eye: rings about equal, the light
// centre wider than the light rings, both halves alike. The outer dark ring may run into a dark
// module beside it, so only its least width is checked.
// `unit` is set to the mean ring width; rings down to MIN_CLOSER_UNIT pass (the caller holds them
// to MIN_UNIT for the search at the image's own size).
bool looksLikeBullseye(const std::array<int, 11>& runs, float& unit) {
  int innerSum = 0;
  for (int i = 1; i < 10; ++i)
    if (i != 5) innerSum += runs[static_cast<std::size_t>(i)];
  unit = static_cast<float>(innerSum) / 8.0f;
  if (unit < MIN_CLOSER_UNIT) return false;
  for (int i = 0; i < 11; ++i) {
    if (i == 5) continue;
    const auto r = static_cast<float>(runs[static_cast<std::size_t>(i)]);
    if (r < 0.5f * unit || (i != 0 && i != 10 && r > 1.6f * unit)) return false;
  }
  const auto center = static_cast<float>(runs[5]);
  if (center < 0.7f * unit || center > 3.0f * unit) return false;
  // A window shifted by one ring would otherwise pass.
  if (runs[5] <= std::max({runs[1], runs[3], runs[7], runs[9]})) return false;
  const int left = runs[1] + runs[2] + runs[3] + runs[4];
  const int right = runs[6] + runs[7] + runs[8] + runs[9];
  return std::abs(left - right) <= 0.35f * static_cast<float>(std::max(left, right));
}

// Along the vertical (or horizontal) line through (x, y): the light run holding (x, y) and five
// runs on each side must look like a bull's-eye. The centre of that light run, or nullopt.
std::optional<float> crossCheck(const BitMatrix& image, int x, int y, bool vertical, float& unit) {
  if (image.get(x, y)) return std::nullopt;
  std::array<int, 11> runs{};
  const auto end = vertical ? Common::Detector::crossCheckRuns(image, x, y, 0, 1, false, {}, runs)
                            : Common::Detector::crossCheckRuns(image, x, y, 1, 0, false, {}, runs);
  if (!end) return std::nullopt;
  for (int r : runs)
    if (r == 0) return std::nullopt;
  if (!looksLikeBullseye(runs, unit)) return std::nullopt;
  return Common::Detector::centerFromEnd(runs, (vertical ? y : x) + *end);
}

struct Bullseye {
  Point center;
  float size;  // width of the eleven runs in pixels
  int count;   // rows that confirmed it
};

// The middle of the light gap between the second and third dark rings along a ray: halfway
// between the fourth and fifth colour changes counted from the centre.
std::optional<float> gapRadius(const BitMatrix& image, Point c, float dx, float dy, float maxRadius) {
  bool previous = false;  // the centre is light
  int transitions = 0;
  float fourth = 0.0f;
  for (float r = 0.0f; r < maxRadius; r += 0.5f) {
    const bool now = dark(image, c.x + r * dx, c.y + r * dy);
    if (now == previous) continue;
    previous = now;
    ++transitions;
    if (transitions == 4) fourth = r;
    if (transitions == 5) return (fourth + r) / 2.0f;
  }
  return std::nullopt;
}

// The affine map from module widths to pixels that the rings' outline gives (up to a turn): the
// ellipse a u^2 + b u v + c v^2 = 1 through the gap points, then its inverse square root.
std::optional<Linear> ringShape(const BitMatrix& image, Point& center, float size) {
  std::array<Point, RAYS> points{};
  for (int iteration = 0; iteration < 2; ++iteration) {
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (int k = 0; k < RAYS; ++k) {
      const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / RAYS;
      const float dx = std::cos(angle);
      const float dy = std::sin(angle);
      const auto r = gapRadius(image, center, dx, dy, size);
      if (!r) return std::nullopt;
      points[static_cast<std::size_t>(k)] = {*r * dx, *r * dy};
      sumX += center.x + *r * dx;
      sumY += center.y + *r * dy;
    }
    // Points spread evenly round an ellipse average to its centre.
    if (iteration == 0) center = {sumX / RAYS, sumY / RAYS};
  }
  // Least squares for (a, b, c): minimise sum (a x^2 + b x y + c y^2 - 1)^2.
  double n[3][4] = {};
  for (const auto& p : points) {
    const double row[3] = {double{p.x} * p.x, double{p.x} * p.y, double{p.y} * p.y};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) n[i][j] += row[i] * row[j];
      n[i][3] += row[i];
    }
  }
  for (int col = 0; col < 3; ++col) {  // Gauss-Jordan with partial pivoting
    int pivot = col;
    for (int r = col + 1; r < 3; ++r)
      if (std::abs(n[r][col]) > std::abs(n[pivot][col])) pivot = r;
    if (!(std::abs(n[pivot][col]) > 1e-12)) return std::nullopt;
    std::swap(n[col], n[pivot]);
    for (int r = 0; r < 3; ++r) {
      if (r == col) continue;
      const double f = n[r][col] / n[col][col];
      for (int j = col; j < 4; ++j) n[r][j] -= f * n[col][j];
    }
  }
  const double a = n[0][3] / n[0][0];
  const double b = n[1][3] / n[1][1] / 2.0;
  const double c = n[2][3] / n[2][2];
  // Eigen-decomposition of [[a, b], [b, c]]; both eigenvalues must be positive.
  const double trace = a + c;
  const double det = a * c - b * b;
  if (!(det > 0.0 && trace > 0.0)) return std::nullopt;
  const double disc = std::sqrt(std::max(0.0, trace * trace / 4.0 - det));
  const double l1 = trace / 2.0 + disc;
  const double l2 = trace / 2.0 - disc;
  if (!(l2 > 0.0)) return std::nullopt;
  double e1x;
  double e1y;
  if (std::abs(b) > 1e-12) {
    e1x = l1 - c;
    e1y = b;
  } else if (a >= c) {
    e1x = 1.0;
    e1y = 0.0;
  } else {
    e1x = 0.0;
    e1y = 1.0;
  }
  const double norm = std::hypot(e1x, e1y);
  e1x /= norm;
  e1y /= norm;
  // M^(-1/2) / GAP_RADIUS = E diag(1/sqrt(l)) E^T / GAP_RADIUS, with E = [e1, e2], e2 = (-e1y, e1x).
  const double s1 = 1.0 / std::sqrt(l1) / GAP_RADIUS;
  const double s2 = 1.0 / std::sqrt(l2) / GAP_RADIUS;
  Linear m;
  m.a = static_cast<float>(s1 * e1x * e1x + s2 * e1y * e1y);
  m.b = static_cast<float>((s1 - s2) * e1x * e1y);
  m.c = m.b;
  m.d = static_cast<float>(s1 * e1y * e1y + s2 * e1x * e1x);
  if (!(std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.d))) return std::nullopt;
  return m;
}

Linear turned(const Linear& shape, float theta, float scale) {
  const float cs = std::cos(theta) * scale;
  const float sn = std::sin(theta) * scale;
  // shape * [[cs, -sn], [sn, cs]]
  return {shape.a * cs + shape.b * sn, -shape.a * sn + shape.b * cs, shape.c * cs + shape.d * sn,
          -shape.c * sn + shape.d * cs};
}

Point moduleCenter(int x, int y, float rowPitch) {
  return {static_cast<float>(x) + 0.5f + ((y & 1) != 0 ? 0.5f : 0.0f) - CENTER_X,
          (static_cast<float>(y) - 16.0f) * rowPitch};
}

// A view in perspective: the map from module widths to pixels divided by 1 + g u + h v, which
// keeps the centre and the map's shape there (what the rings measure) and bends the rest.
struct Tilt {
  float g = 0.0f, h = 0.0f;
};

bool sampleModule(const BitMatrix& image, Point c, const Linear& map, int x, int y,
                  float rowPitch = ROW_PITCH, Tilt tilt = {}) {
  const Point m = moduleCenter(x, y, rowPitch);
  const Point p = map.apply(m.x, m.y);
  const float w = 1.0f + tilt.g * m.x + tilt.h * m.y;
  if (!(w > 0.1f)) return false;
  return dark(image, c.x + p.x / w, c.y + p.y / w);
}

int orientationScore(const BitMatrix& image, Point c, const Linear& map) {
  int score = 0;
  for (const auto& o : ORIENTATION)
    if (sampleModule(image, c, map, o.x, o.y) == o.dark) ++score;
  return score;
}

BitMatrix sampleGrid(const BitMatrix& image, Point c, const Linear& map, float rowPitch, Tilt tilt = {}) {
  BitMatrix bits(WIDTH, HEIGHT);
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x)
      if (sampleModule(image, c, map, x, y, rowPitch, tilt)) bits.set(x, y);
  return bits;
}

// How many off-centre samples agree with their module's centre over the whole grid of a view: a
// third of a module from the centre towards each of the six neighbours, inside the same hexagon
// when the view is right, across its edges wherever the view drifts.
// Only modules within `radius` module widths of the centre count.
int gridAgreement(const BitMatrix& image, Point c, const Linear& map, float rowPitch, Tilt tilt,
                  float radius = 100.0f) {
  constexpr float OFFSET = 0.3f;
  static constexpr std::array<Point, 6> AROUND = {Point{OFFSET, 0.0f},
                                                  Point{-OFFSET, 0.0f},
                                                  Point{0.5f * OFFSET, 0.866f * OFFSET},
                                                  Point{-0.5f * OFFSET, 0.866f * OFFSET},
                                                  Point{0.5f * OFFSET, -0.866f * OFFSET},
                                                  Point{-0.5f * OFFSET, -0.866f * OFFSET}};
  auto at = [&](Point m) {
    const Point p = map.apply(m.x, m.y);
    const float w = 1.0f + tilt.g * m.x + tilt.h * m.y;
    return w > 0.1f && dark(image, c.x + p.x / w, c.y + p.y / w);
  };
  int agree = 0;
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      const Point m = moduleCenter(x, y, rowPitch);
      if (m.x * m.x + m.y * m.y > radius * radius) continue;
      const bool middle = at(m);
      for (const Point& d : AROUND) agree += at({m.x + d.x, m.y + d.y}) == middle;
    }
  return agree;
}

// A view of the whole symbol refined from one fitted at the rings: a descent over the centre, the
// map's shape (at constant area) and size, the row pitch and the two tilts that raises the grid's
// agreement, in steps that move the symbol's edge by a pixel, then by a half, a quarter and an
// eighth of one; over a disc of modules round the rings first, then ever wider. Through a
// perspective the map the rings give is right near them but not out at the corners, and the
// tilts tried on a fixed grid miss a shear that the outline alone does not show.
void refineView(const BitMatrix& image, Point& c, Linear& map, float& rowPitch, Tilt& tilt) {
  // Pixels per module, and the reach of the grid from the centre in modules.
  const float size = std::sqrt(std::abs(map.a * map.d - map.b * map.c));
  if (!(size > 0.0f)) return;
  constexpr float REACH = 15.0f;
  // From the rings outward, so that each stage starts close enough for the next.
  for (const float radius : {7.0f, 11.0f, 100.0f}) {
    int best = gridAgreement(image, c, map, rowPitch, tilt, radius);
    for (const float step : {1.0f, 0.5f, 0.25f, 0.12f}) {
      for (int round = 0; round < 6; ++round) {
        bool improved = false;
        for (int kind = 0; kind < 10; ++kind)
          for (const float sign : {-1.0f, 1.0f}) {
            Point c2 = c;
            Linear m2 = map;
            Tilt t2 = tilt;
            float pitch2 = rowPitch;
            const float d = sign * step;
            switch (kind) {
              case 0:
                c2.x += d;
                break;
              case 1:
                c2.y += d;
                break;
              case 2:
                m2.a += d / REACH;
                break;
              case 3:
                m2.b += d / REACH;
                break;
              case 4:
                m2.c += d / REACH;
                break;
              case 5:
                m2.d += d / REACH;
                break;
              case 6:
                t2.g += d / (size * REACH * REACH);
                break;
              case 7:
                t2.h += d / (size * REACH * REACH);
                break;
              case 8: {
                const float k = 1.0f + d / (size * REACH);
                m2 = {m2.a * k, m2.b * k, m2.c * k, m2.d * k};
                break;
              }
              default:
                pitch2 += d / (size * REACH);
                break;
            }
            // The shape moves keep the map's area: its size is a move of its own.
            if (kind >= 2 && kind <= 5) {
              const float area = std::abs(m2.a * m2.d - m2.b * m2.c);
              if (!(area > 0.0f)) continue;
              const float k = size / std::sqrt(area);
              m2 = {m2.a * k, m2.b * k, m2.c * k, m2.d * k};
            }
            const int score = gridAgreement(image, c2, m2, pitch2, t2, radius);
            if (score > best) {
              best = score;
              c = c2;
              map = m2;
              tilt = t2;
              rowPitch = pitch2;
              improved = true;
            }
          }
        if (!improved) break;
      }
    }
  }
}

// Tilts tried per module width when no flat view decodes: up to a tenth of the size per 10
// modules, which covers a symbol seen some 30 degrees off square.
constexpr float TILTS[] = {-0.01f, -0.006f, -0.003f, 0.0f, 0.003f, 0.006f, 0.01f};

// The strongest bull's-eyes with rings at least MIN_UNIT wide; with `closer`, those with rings
// down to MIN_CLOSER_UNIT (these among them) go there too, from the same scan.
std::vector<Bullseye> findBullseyes(const BitMatrix& image, bool tryHarder, std::vector<Bullseye>* closer) {
  std::vector<Bullseye> found;
  BitArray row;
  const int width = image.Width();
  const int step = tryHarder ? 1 : 2;
  std::vector<int> runStarts;
  auto add = [](std::vector<Bullseye>& list, Point center, float size) {
    auto same = std::find_if(list.begin(), list.end(), [&](const Bullseye& b) {
      return std::abs(b.center.x - center.x) < b.size / 4 && std::abs(b.center.y - center.y) < b.size / 4;
    });
    if (same != list.end()) {
      ++same->count;
    } else if (list.size() < 64) {
      list.push_back({center, size, 1});
    }
  };
  auto strongest = [](std::vector<Bullseye>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Bullseye& a, const Bullseye& b) { return a.count > b.count; });
    if (list.size() > static_cast<std::size_t>(Detector::MAX_BULLSEYES))
      list.resize(static_cast<std::size_t>(Detector::MAX_BULLSEYES));
  };
  for (int y = 0; y < image.Height(); y += step) {
    image.getRow(y, row);
    // Run boundaries of the row, the first run dark.
    runStarts.clear();
    int x = row.getNextSet(0);
    while (x < width) {
      runStarts.push_back(x);
      x = runStarts.size() % 2 == 1 ? row.getNextUnset(x) : row.getNextSet(x);
    }
    runStarts.push_back(x);
    // Windows of eleven runs that begin with a dark run (even index).
    for (std::size_t i = 0; i + 11 < runStarts.size(); i += 2) {
      std::array<int, 11> runs{};
      for (std::size_t k = 0; k < 11; ++k) runs[k] = runStarts[i + k + 1] - runStarts[i + k];
      float rowUnit = 0.0f;
      if (!looksLikeBullseye(runs, rowUnit) || (rowUnit < MIN_UNIT && !closer)) continue;
      const int cx = (runStarts[i + 5] + runStarts[i + 6]) / 2;
      float columnUnit = 0.0f;
      const auto cy = crossCheck(image, cx, y, true, columnUnit);
      if (!cy || (columnUnit < MIN_UNIT && !closer)) continue;
      const int iy = static_cast<int>(*cy);
      float crossUnit = 0.0f;
      const auto cx2 = crossCheck(image, cx, iy, false, crossUnit);
      if (!cx2) continue;
      const Point center{*cx2, *cy};
      const auto size = static_cast<float>(runStarts[i + 11] - runStarts[i]);
      if (rowUnit >= MIN_UNIT && columnUnit >= MIN_UNIT && crossUnit >= MIN_UNIT) add(found, center, size);
      if (closer) add(*closer, center, size);
    }
  }
  strongest(found);
  if (closer) strongest(*closer);
  return found;
}

}  // namespace

bool Detector::detect(bool tryHarder, const std::function<bool(const Candidate&)>& accept,
                      std::vector<Found>* closer) const {
  std::vector<Bullseye> small;
  const auto bullseyes = findBullseyes(image_, tryHarder, closer ? &small : nullptr);
  if (closer)
    for (const auto& b : small) closer->push_back({ResultPoint(b.center.x, b.center.y), b.size});
  int refined = 0;
  for (auto bullseye : bullseyes) {
    Point center = bullseye.center;
    const auto shape = ringShape(image_, center, bullseye.size);
    if (!shape) continue;

    // The turn: every degree, scored on the orientation clusters; the best few are refined.
    std::array<int, 360> scores{};
    for (int deg = 0; deg < 360; ++deg)
      scores[static_cast<std::size_t>(deg)] = orientationScore(
          image_, center, turned(*shape, static_cast<float>(deg) * std::numbers::pi_v<float> / 180, 1.0f));
    std::array<int, 360> order{};
    for (int i = 0; i < 360; ++i) order[static_cast<std::size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return scores[static_cast<std::size_t>(a)] > scores[static_cast<std::size_t>(b)];
    });

    std::vector<int> chosen;
    for (int deg : order) {
      if (chosen.size() == 3 || scores[static_cast<std::size_t>(deg)] < 13) break;
      const bool near = std::any_of(chosen.begin(), chosen.end(), [&](int c) {
        const int d = std::abs(c - deg) % 360;
        return std::min(d, 360 - d) < 10;
      });
      if (!near) chosen.push_back(deg);
    }
    std::vector<float> bestTurns;
    for (int deg : chosen) {
      // The orientation clusters lie close to the centre, so several quarter degrees score alike:
      // take the middle of the longest best-scoring stretch within three degrees ...
      int bestScore = -1;
      float best = static_cast<float>(deg);
      int longest = 0;
      int runLength = 0;
      for (int step = -12; step <= 12; ++step) {
        const float t = static_cast<float>(deg) + 0.25f * static_cast<float>(step);
        const int s =
            orientationScore(image_, center, turned(*shape, t * std::numbers::pi_v<float> / 180, 1.0f));
        if (s > bestScore) {
          bestScore = s;
          runLength = 0;
          longest = 0;
        }
        runLength = s == bestScore ? runLength + 1 : 0;
        if (s == bestScore && runLength > longest) {
          longest = runLength;
          best = t - 0.125f * static_cast<float>(runLength - 1);
        }
      }
      bestTurns.push_back(best);
      // ... and let the error correction judge it and its neighbours, with the row pitches and
      // scales drawings use.
      for (float offset : {0.0f, -0.75f, 0.75f, -1.5f, 1.5f}) {
        const float theta = (best + offset) * std::numbers::pi_v<float> / 180;
        for (float rowPitch : ROW_PITCHES)
          for (float scale : {1.0f, 0.97f, 1.03f, 0.94f, 1.06f}) {
            const Candidate candidate{sampleGrid(image_, center, turned(*shape, theta, scale), rowPitch),
                                      ResultPoint(center.x, center.y)};
            if (accept(candidate)) return true;
          }
      }
    }
    // None read: the symbol may be seen in perspective, which a map fitted at the rings cannot
    // follow out to the symbol's corners. The same turns bent by each tilt.
    for (float best : bestTurns)
      for (float offset : {0.0f, -0.75f, 0.75f}) {
        const float theta = (best + offset) * std::numbers::pi_v<float> / 180;
        for (float rowPitch : {ROW_PITCH, 0.845f})
          for (float g : TILTS)
            for (float h : TILTS) {
              if (g == 0.0f && h == 0.0f) continue;
              const Candidate candidate{
                  sampleGrid(image_, center, turned(*shape, theta, 1.0f), rowPitch, {g, h}),
                  ResultPoint(center.x, center.y)};
              if (accept(candidate)) return true;
            }
      }
    // Still none: each turn's view refined over the whole grid, trying harder only, and for the
    // strongest few bull's-eyes' best turns (a refinement costs some thousand grid samplings).
    if (!tryHarder) continue;
    for (float best : bestTurns) {
      if (refined++ == MAX_REFINED_VIEWS) return false;
      // The flat view of the turns, scales and row pitches above whose grid agrees best.
      Point c = center;
      Linear map{};
      float rowPitch = ROW_PITCH;
      Tilt tilt;
      int most = -1;
      for (float offset : {0.0f, -0.75f, 0.75f, -1.5f, 1.5f})
        for (float pitch : ROW_PITCHES)
          for (float scale : {1.0f, 0.97f, 1.03f, 0.94f, 1.06f}) {
            const Linear m = turned(*shape, (best + offset) * std::numbers::pi_v<float> / 180, scale);
            const int agreement = gridAgreement(image_, center, m, pitch, {}, 8.0f);
            if (agreement > most) {
              most = agreement;
              map = m;
              rowPitch = pitch;
            }
          }
      refineView(image_, c, map, rowPitch, tilt);
      const Candidate candidate{sampleGrid(image_, c, map, rowPitch, tilt), ResultPoint(c.x, c.y)};
      if (accept(candidate)) return true;
    }
  }
  return false;
}

}  // namespace Kodrin::MaxiCode::Internal
