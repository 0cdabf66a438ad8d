// Turned regions from the structure tensor of small tiles: a tile of bars has strong gradients
// that nearly all point one way (across the bars); text, noise and plain areas do not. Tiles that
// agree in direction join into regions.
#include "kodrin/pdf417/detector/SkewedRegions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Kodrin::PDF417::Internal {

namespace {

constexpr int TILE = 16;  // pixels
constexpr int STEP = 2;   // every other pixel of every other row is sampled
// Mean squared gradient per sample: about a contrast of 20 grey levels at every sample.
constexpr double MIN_ENERGY = 400;
// (l1 - l2) / (l1 + l2) of the tensor's eigenvalues: 1 for edges all one way, 0 for no direction.
// A symbol's row boundaries lower it (they run across the bars), text lowers it far more.
constexpr double MIN_COHERENCE = 0.4;
// Neighbouring tiles of one symbol agree in direction to within this many degrees.
constexpr double MAX_ANGLE_STEP = 10;
// Tiles this far apart (in tiles, each way) still join one region.
constexpr int REACH = 2;
// Fewer tiles than this cannot hold the start pattern, a codeword and the stop pattern.
constexpr int MIN_TILES = 4;
// The most that resampling upright may still turn the region.
constexpr double MAX_RESIDUAL_DEGREES = 3;
// Around the tiles, for the quiet zone and guard bars whose tile saw background as well.
constexpr double MARGIN = 24;

struct Tile {
  double xx = 0, yy = 0, xy = 0;  // sums of gx^2, gy^2, gx gy
  bool candidate = false;
  double degrees = 0;  // 0 <= direction of the gradients < 180
  int component = -1;
};

double angleBetween(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 180.0);
  return std::min(d, 180.0 - d);
}

// The tensor of one tile from gradients of the image smoothed by a 5 x 5 binomial (a standard
// deviation of about one pixel). On sharp edges the plain differences see each crossing of a
// row or column as one full step whatever the edge's slope, which pulls the direction towards
// 45 degrees by up to 5; smoothed, a slanted edge spreads over more pixels along the row as it
// should.
std::array<double, 3> smoothedTensor(std::span<const std::uint8_t> pixels, int width, int height, int left,
                                     int top, int right, int bottom, int step) {
  static constexpr std::array<int, 5> smooth = {1, 4, 6, 4, 1};
  static constexpr std::array<int, 5> derive = {-1, -2, 0, 2, 1};  // [1 2 1] smoothing, then x+1 - x-1
  const auto w = static_cast<std::ptrdiff_t>(width);
  const std::uint8_t* base = pixels.data();
  double xx = 0, yy = 0, xy = 0;
  for (int y = std::max(top, 2); y < std::min(bottom, height - 2); y += step)
    for (int x = std::max(left, 2); x < std::min(right, width - 2); x += step) {
      int gx = 0, gy = 0;
      for (int dy = -2; dy <= 2; dy++) {
        const std::uint8_t* row = base + (y + dy) * w + x;
        for (int dx = -2; dx <= 2; dx++) {
          const int v = row[dx];
          gx += smooth[static_cast<std::size_t>(dy + 2)] * derive[static_cast<std::size_t>(dx + 2)] * v;
          gy += derive[static_cast<std::size_t>(dy + 2)] * smooth[static_cast<std::size_t>(dx + 2)] * v;
        }
      }
      xx += static_cast<double>(gx) * gx;
      yy += static_cast<double>(gy) * gy;
      xy += static_cast<double>(gx) * gy;
    }
  return {xx, yy, xy};
}

// Whether the tile's black matrix shows transitions across its columns (`across`) and down its
// rows (`down`). A tile is 16 pixels wide and starts at a multiple of 16, so each of its rows is
// one half of a 32-bit word.
struct Transitions {
  bool across = false;
  bool down = false;
};
static_assert(TILE == 16, "a tile row is half a word of the black matrix");
Transitions tileTransitions(const BitMatrix& binarized, int left, int top) {
  const auto& words = binarized.Bits();
  const auto rowSize = static_cast<std::size_t>(binarized.RowSize());
  const auto word = static_cast<std::size_t>(left >> 5);
  const int shift = left & 31;
  std::uint32_t across = 0, down = 0;
  std::uint32_t previous = (words[static_cast<std::size_t>(top) * rowSize + word] >> shift) & 0xFFFFu;
  for (int y = top; y < top + TILE; y++) {
    const std::uint32_t bits = (words[static_cast<std::size_t>(y) * rowSize + word] >> shift) & 0xFFFFu;
    across |= (bits ^ (bits >> 1)) & 0x7FFFu;
    down |= bits ^ previous;
    previous = bits;
  }
  return {across != 0, down != 0};
}

}  // namespace

ResultPoint SkewedRegion::toSource(const ResultPoint& p) const {
  const double c = std::cos(angle), s = std::sin(angle);
  return ResultPoint(static_cast<float>(originX + p.X() * c - p.Y() * s),
                     static_cast<float>(originY + p.X() * s + p.Y() * c));
}

SkewedRegion SkewedRegion::quarterTurned() const {
  // x' runs along y, y' against x: the new origin is the old top right corner.
  SkewedRegion turned = *this;
  turned.angle = angle + std::numbers::pi / 2;
  turned.originX = originX + width * std::cos(angle);
  turned.originY = originY + width * std::sin(angle);
  turned.width = height;
  turned.height = width;
  return turned;
}

std::vector<SkewedRegion> findSkewedRegions(std::span<const std::uint8_t> pixels, int width, int height,
                                            int maxRegions, double minAxisAngle, const BitMatrix* binarized) {
  std::vector<SkewedRegion> regions;
  if (width < 3 * TILE || height < 3 * TILE || maxRegions <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return regions;
  if (binarized && (binarized->Width() != width || binarized->Height() != height)) binarized = nullptr;
  const int tilesX = width / TILE, tilesY = height / TILE;
  std::vector<Tile> tiles(static_cast<std::size_t>(tilesX) * static_cast<std::size_t>(tilesY));
  const auto w = static_cast<std::size_t>(width);

  // Central differences at the sampled pixels, summed per tile (the image's outermost pixels are
  // not sampled, so every neighbour exists).
  for (int ty = 0; ty < tilesY; ty++) {
    const int yEnd = std::min((ty + 1) * TILE, height - 1);
    for (int tx = 0; tx < tilesX; tx++) {
      // Most tiles of a page are plain or hold edges along the axes only: the black matrix tells
      // them apart for a few word operations, before the gradients are measured.
      if (binarized) {
        const auto transitions = tileTransitions(*binarized, tx * TILE, ty * TILE);
        if (minAxisAngle > 0 ? !(transitions.across && transitions.down)
                             : !(transitions.across || transitions.down))
          continue;
      }
      const int xEnd = std::min((tx + 1) * TILE, width - 1);
      std::int64_t xx = 0, yy = 0, xy = 0;
      for (int y = std::max(ty * TILE, 1); y < yEnd; y += STEP) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * w;
        for (int x = std::max(tx * TILE, 1); x < xEnd; x += STEP) {
          const int gx = row[x + 1] - row[x - 1];
          const int gy = row[static_cast<std::ptrdiff_t>(x) + static_cast<std::ptrdiff_t>(w)] -
                         row[static_cast<std::ptrdiff_t>(x) - static_cast<std::ptrdiff_t>(w)];
          xx += gx * gx;
          yy += gy * gy;
          xy += gx * gy;
        }
      }
      auto& tile = tiles[static_cast<std::size_t>(ty * tilesX + tx)];
      tile.xx = static_cast<double>(xx);
      tile.yy = static_cast<double>(yy);
      tile.xy = static_cast<double>(xy);
      constexpr double samples = (TILE / STEP) * (TILE / STEP);
      const double energy = tile.xx + tile.yy;
      if (energy < MIN_ENERGY * samples) continue;
      // hypot(xx - yy, 2 xy) < MIN_COHERENCE * energy, squared.
      const double diff = tile.xx - tile.yy;
      if (diff * diff + 4 * tile.xy * tile.xy < MIN_COHERENCE * MIN_COHERENCE * energy * energy) continue;
      // The dominant gradient direction: half the angle of (xx - yy, 2 xy).
      double degrees = 0.5 * std::atan2(2 * tile.xy, tile.xx - tile.yy) * 180.0 / std::numbers::pi;
      if (degrees < 0) degrees += 180;
      if (angleBetween(degrees, 0) < minAxisAngle || angleBetween(degrees, 90) < minAxisAngle) continue;
      tile.candidate = true;
      tile.degrees = degrees;
    }
  }

  // Regions: tiles joined to those up to REACH tiles away while the direction agrees (a long
  // symbol's tiles may be parted by one that its row boundaries made less coherent).
  std::vector<int> stack;
  int components = 0;
  for (std::size_t start = 0; start < tiles.size(); start++) {
    if (!tiles[start].candidate || tiles[start].component >= 0) continue;
    std::vector<int> members;
    tiles[start].component = components;
    stack.push_back(static_cast<int>(start));
    while (!stack.empty()) {
      const int index = stack.back();
      stack.pop_back();
      members.push_back(index);
      const int tx = index % tilesX, ty = index / tilesX;
      for (int dy = -REACH; dy <= REACH; dy++)
        for (int dx = -REACH; dx <= REACH; dx++) {
          const int nx = tx + dx, ny = ty + dy;
          if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= tilesX || ny >= tilesY) continue;
          auto& next = tiles[static_cast<std::size_t>(ny * tilesX + nx)];
          if (!next.candidate || next.component >= 0 ||
              angleBetween(next.degrees, tiles[static_cast<std::size_t>(index)].degrees) > MAX_ANGLE_STEP)
            continue;
          next.component = components;
          stack.push_back(ny * tilesX + nx);
        }
    }
    components++;
    if (static_cast<int>(members.size()) < MIN_TILES) continue;

    // The region's direction from its tiles' tensors, measured again with smoothed gradients (see
    // smoothedTensor), and its extent along and across that direction.
    double sumDiff = 0, sumXy = 0, weight = 0;
    for (int m : members) {
      const auto& t = tiles[static_cast<std::size_t>(m)];
      weight += std::hypot(t.xx - t.yy, 2 * t.xy);
      const int left = (m % tilesX) * TILE, top = (m / tilesX) * TILE;
      const auto [xx, yy, xy] = smoothedTensor(pixels, width, height, left, top, left + TILE, top + TILE, 1);
      sumDiff += xx - yy;
      sumXy += xy;
    }
    SkewedRegion region;
    region.angle = 0.5 * std::atan2(2 * sumXy, sumDiff);
    region.weight = weight;
    const double c = std::cos(region.angle), s = std::sin(region.angle);
    double aMin = 1e300, aMax = -1e300, bMin = 1e300, bMax = -1e300;
    for (int m : members) {
      const double cx = (m % tilesX + 0.5) * TILE, cy = (m / tilesX + 0.5) * TILE;
      const double a = cx * c + cy * s, b = -cx * s + cy * c;
      aMin = std::min(aMin, a);
      aMax = std::max(aMax, a);
      bMin = std::min(bMin, b);
      bMax = std::max(bMax, b);
    }
    const double reach = TILE * std::numbers::sqrt2 / 2 + MARGIN;
    aMin -= reach;
    bMin -= reach;
    region.width = static_cast<int>(std::ceil(aMax + reach - aMin));
    region.height = static_cast<int>(std::ceil(bMax + reach - bMin));
    region.originX = aMin * c - bMin * s;
    region.originY = aMin * s + bMin * c;
    regions.push_back(region);
  }
  std::sort(regions.begin(), regions.end(),
            [](const SkewedRegion& a, const SkewedRegion& b) { return a.weight > b.weight; });
  if (static_cast<int>(regions.size()) > maxRegions) regions.resize(static_cast<std::size_t>(maxRegions));
  return regions;
}

SkewedRegion refineAngle(std::span<const std::uint8_t> pixels, int width, int height,
                         const SkewedRegion& region) {
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return region;
  const auto upright = resampleUpright(pixels, width, height, region);
  const auto [xx, yy, xy] =
      smoothedTensor(upright, region.width, region.height, 0, 0, region.width, region.height, STEP);
  const double residual = 0.5 * std::atan2(2 * xy, xx - yy);
  // The first estimate is off by about 2 degrees at most; a larger residual is not the bars'
  // direction but something else's (the region's border, a short symbol's outline).
  if (!(std::fabs(residual) < MAX_RESIDUAL_DEGREES * std::numbers::pi / 180)) return region;
  // Turned about the region's centre, so the area stays the same.
  SkewedRegion refined = region;
  refined.angle = region.angle + residual;
  const double halfW = region.width / 2.0, halfH = region.height / 2.0;
  const double cx = region.originX + halfW * std::cos(region.angle) - halfH * std::sin(region.angle);
  const double cy = region.originY + halfW * std::sin(region.angle) + halfH * std::cos(region.angle);
  refined.originX = cx - halfW * std::cos(refined.angle) + halfH * std::sin(refined.angle);
  refined.originY = cy - halfW * std::sin(refined.angle) - halfH * std::cos(refined.angle);
  return refined;
}

namespace {

// Bilinear at (fx, fy), or white outside the source (NaN included).
std::uint8_t sampleAt(std::span<const std::uint8_t> pixels, int width, int height, double fx, double fy) {
  if (!(fx >= 0 && fy >= 0 && fx <= width - 1 && fy <= height - 1)) return 255;
  const auto w = static_cast<std::size_t>(width);
  auto at = [&](int x, int y) {
    return pixels[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)];
  };
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
  const double ax = fx - x0, ay = fy - y0;
  const double top = at(x0, y0) * (1 - ax) + at(x1, y0) * ax;
  const double bottom = at(x0, y1) * (1 - ax) + at(x1, y1) * ax;
  return static_cast<std::uint8_t>(top * (1 - ay) + bottom * ay + 0.5);
}

}  // namespace

ResultPoint UprightQuadrilateral::toSource(const ResultPoint& p) const {
  std::array<float, 2> point = {p.X(), p.Y()};
  transform.transformPoints(point);
  return ResultPoint(point[0], point[1]);
}

UprightQuadrilateral resampleQuadrilateral(std::span<const std::uint8_t> pixels, int width, int height,
                                           const std::array<ResultPoint, 4>& corners, int uprightWidth,
                                           int uprightHeight, int margin) {
  UprightQuadrilateral out;
  if (uprightWidth <= 0 || uprightHeight <= 0 || margin < 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return out;
  out.width = uprightWidth + 2 * margin;
  out.height = uprightHeight + 2 * margin;
  const auto m = static_cast<float>(margin);
  const auto right = static_cast<float>(margin + uprightWidth),
             bottom = static_cast<float>(margin + uprightHeight);
  out.transform = Common::PerspectiveTransform::quadrilateralToQuadrilateral(
      m, m, right, m, right, bottom, m, bottom, corners[0].X(), corners[0].Y(), corners[1].X(),
      corners[1].Y(), corners[2].X(), corners[2].Y(), corners[3].X(), corners[3].Y());
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  std::vector<float> xs(static_cast<std::size_t>(out.width)), ys(xs.size());
  std::size_t i = 0;
  for (int y = 0; y < out.height; y++) {
    for (int x = 0; x < out.width; x++) {
      xs[static_cast<std::size_t>(x)] = static_cast<float>(x);
      ys[static_cast<std::size_t>(x)] = static_cast<float>(y);
    }
    out.transform.transformPoints(xs, ys);
    for (std::size_t x = 0; x < xs.size(); x++, i++)
      out.pixels[i] = sampleAt(pixels, width, height, xs[x], ys[x]);
  }
  return out;
}

std::vector<std::uint8_t> resampleUpright(std::span<const std::uint8_t> pixels, int width, int height,
                                          const SkewedRegion& region) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(region.width, 0)) *
                                    static_cast<std::size_t>(std::max(region.height, 0)),
                                255);
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return out;
  const double c = std::cos(region.angle), s = std::sin(region.angle);
  std::size_t i = 0;
  for (int y = 0; y < region.height; y++)
    for (int x = 0; x < region.width; x++, i++)
      out[i] =
          sampleAt(pixels, width, height, region.originX + x * c - y * s, region.originY + x * s + y * c);
  return out;
}

}  // namespace Kodrin::PDF417::Internal
