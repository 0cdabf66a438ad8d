// PDF417 reading: detection, then the scanning decoder for each symbol found.
#include "kodrin/pdf417/PDF417Reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "kodrin/core/BitArray.h"
#include "kodrin/core/Checked.h"
#include "kodrin/core/Deadline.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/LuminanceSource.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/pdf417/PDF417ResultMetadata.h"
#include "kodrin/pdf417/decoder/PDF417ScanningDecoder.h"
#include "kodrin/pdf417/detector/Detector.h"
#include "kodrin/pdf417/detector/SkewedRegions.h"

namespace Kodrin::PDF417 {

namespace {

using Internal::findSkewedRegions;
using Internal::resampleUpright;
using Internal::SkewedRegion;
using Internal::SymbolVertices;

int getMaxWidth(const std::optional<ResultPoint>& p1, const std::optional<ResultPoint>& p2) {
  if (!p1 || !p2) return 0;
  return saturatingToInt(std::fabs(p1->X() - p2->X()));
}

int getMinWidth(const std::optional<ResultPoint>& p1, const std::optional<ResultPoint>& p2) {
  if (!p1 || !p2) return std::numeric_limits<int>::max();
  return saturatingToInt(std::fabs(p1->X() - p2->X()));
}

// The width of one codeword from the start pattern (17 modules) and the stop pattern (18
// modules, hence 17/18). A missing pattern contributes nothing rather than an overflowing
// product.
int getMinCodewordWidth(const SymbolVertices& p) {
  auto scaledStop = [](int width) {
    return width == std::numeric_limits<int>::max()
               ? width
               : static_cast<int>(static_cast<std::int64_t>(width) * 17 / 18);
  };
  return std::min({getMinWidth(p[0], p[4]), scaledStop(getMinWidth(p[6], p[2])), getMinWidth(p[1], p[5]),
                   scaledStop(getMinWidth(p[7], p[3]))});
}

int getMaxCodewordWidth(const SymbolVertices& p) {
  return std::max({getMaxWidth(p[0], p[4]),
                   static_cast<int>(static_cast<std::int64_t>(getMaxWidth(p[6], p[2])) * 17 / 18),
                   getMaxWidth(p[1], p[5]),
                   static_cast<int>(static_cast<std::int64_t>(getMaxWidth(p[7], p[3])) * 17 / 18)});
}

// The matrix turned by a quarter: clockwise, new (x, y) = old (y, height - 1 - x); otherwise
// new (x, y) = old (width - 1 - y, x).
BitMatrix quarterTurn(const BitMatrix& m, bool clockwise) {
  const int turnedWidth = m.Height(), turnedHeight = m.Width();
  const auto turnedRowSize = static_cast<std::size_t>((turnedWidth + 31) / 32);
  std::vector<std::uint32_t> turnedWords(turnedRowSize * static_cast<std::size_t>(turnedHeight), 0);
  const auto& words = m.Bits();
  const auto rowSize = static_cast<std::size_t>(m.RowSize());
  // Only the set bits move, found a word at a time, and written straight into the turned rows'
  // words (a page holds millions of them).
  for (int y = 0; y < m.Height(); y++) {
    const int turnedX = clockwise ? m.Height() - 1 - y : y;
    const std::uint32_t bit = 1u << (turnedX & 31);
    const auto column = static_cast<std::size_t>(turnedX >> 5);
    for (std::size_t w = 0; w < rowSize; w++) {
      std::uint32_t word = words[static_cast<std::size_t>(y) * rowSize + w];
      while (word != 0) {
        const int x = static_cast<int>(w * 32) + std::countr_zero(word);
        word &= word - 1;
        if (x >= m.Width()) break;
        const int turnedY = clockwise ? x : m.Width() - 1 - x;
        turnedWords[static_cast<std::size_t>(turnedY) * turnedRowSize + column] |= bit;
      }
    }
  }
  BitMatrix turned(turnedWidth, turnedHeight);
  BitArray row(turnedWidth);
  for (int y = 0; y < turnedHeight; y++) {
    const auto first =
        turnedWords.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * turnedRowSize);
    // The turned matrix starts white: plain rows stay as they are.
    if (std::all_of(first, first + static_cast<std::ptrdiff_t>(turnedRowSize),
                    [](std::uint32_t w) { return w == 0; }))
      continue;
    for (std::size_t w = 0; w < turnedRowSize; w++)
      row.setBulk(static_cast<int>(w * 32), first[static_cast<std::ptrdiff_t>(w)]);
    turned.setRow(y, row);
  }
  return turned;
}

// The same text with the centres of the corner points closer than half the larger symbol's
// extent: one symbol found twice.
bool sameSymbol(const Result& a, const Result& b) {
  if (a.Text() != b.Text() || !a.ResultPoints() || !b.ResultPoints() || a.ResultPoints()->empty() ||
      b.ResultPoints()->empty())
    return false;
  auto centreAndExtent = [](const ResultPoints& points) {
    float minX = points[0].X(), maxX = minX, minY = points[0].Y(), maxY = minY;
    for (const auto& p : points) {
      minX = std::min(minX, p.X());
      maxX = std::max(maxX, p.X());
      minY = std::min(minY, p.Y());
      maxY = std::max(maxY, p.Y());
    }
    return std::array<float, 3>{(minX + maxX) / 2, (minY + maxY) / 2, std::max(maxX - minX, maxY - minY)};
  };
  const auto ca = centreAndExtent(*a.ResultPoints()), cb = centreAndExtent(*b.ResultPoints());
  return std::hypot(ca[0] - cb[0], ca[1] - cb[1]) < std::max(ca[2], cb[2]) / 2;
}

std::shared_ptr<Common::DecoderResult> decodeVertices(const BitMatrix& bits, const SymbolVertices& points) {
  return Internal::PDF417ScanningDecoder::decode(bits, points[4], points[5], points[6], points[7],
                                                 getMinCodewordWidth(points), getMaxCodewordWidth(points));
}

// The corners of the start pattern (0, 4 at its top, 1, 5 at its bottom) or of the stop pattern
// (6, 2 and 7, 3) where that pattern spans less than SHORT_PATTERN of the other's rows.
std::optional<std::array<std::size_t, 4>> shorterPattern(const SymbolVertices& p) {
  constexpr double SHORT_PATTERN = 0.75;
  if (!p[0] || !p[1] || !p[2] || !p[3]) return std::nullopt;
  const double start = p[1]->Y() - p[0]->Y(), stop = p[3]->Y() - p[2]->Y();
  if (stop < SHORT_PATTERN * start) return std::array<std::size_t, 4>{2, 3, 6, 7};
  if (start < SHORT_PATTERN * stop) return std::array<std::size_t, 4>{0, 1, 4, 5};
  return std::nullopt;
}

// The outline (top left, top right, bottom right, bottom left) of a symbol whose guard patterns
// lean by at least MIN_LEAN_MODULES from their top to their bottom, or whose tops or bottoms lie
// that far apart; a side whose pattern was not found reaches the image's edge, parallel to the
// other side (a compact symbol, or one cut off there). Upright symbols are left alone:
// resampling them would only blur them.
std::optional<std::array<ResultPoint, 4>> slantedOutline(const SymbolVertices& p, int width) {
  constexpr double MIN_LEAN_MODULES = 2;
  const bool start = p[0] && p[1] && p[4], stop = p[2] && p[3] && p[6];
  if (!start && !stop) return std::nullopt;
  // The start pattern is 17 modules wide, the stop pattern 18.
  const double module = start ? (p[4]->X() - p[0]->X()) / 17.0 : (p[2]->X() - p[6]->X()) / 18.0;
  // The patterns lean, or (in perspective) one starts or ends rows higher than the other.
  double lean = 0;
  if (start) lean = std::fabs(p[1]->X() - p[0]->X());
  if (stop) lean = std::max(lean, static_cast<double>(std::fabs(p[3]->X() - p[2]->X())));
  if (start && stop)
    lean = std::max({lean, static_cast<double>(std::fabs(p[2]->Y() - p[0]->Y())),
                     static_cast<double>(std::fabs(p[3]->Y() - p[1]->Y()))});
  if (!(module > 0) || lean < MIN_LEAN_MODULES * module) return std::nullopt;
  if (start && stop) return std::array<ResultPoint, 4>{*p[0], *p[2], *p[3], *p[1]};
  auto shifted = [](const ResultPoint& q, float dx) { return ResultPoint(q.X() + dx, q.Y()); };
  if (start) {
    const float reach = static_cast<float>(width - 1) - std::min(p[0]->X(), p[1]->X());
    return std::array<ResultPoint, 4>{*p[0], shifted(*p[0], reach), shifted(*p[1], reach), *p[1]};
  }
  const float reach = std::max(p[2]->X(), p[3]->X());
  return std::array<ResultPoint, 4>{shifted(*p[2], -reach), *p[2], *p[3], shifted(*p[3], -reach)};
}

// The outline of a symbol whose start pattern was found but no stop pattern (a compact symbol, or
// a bar of its data taken for one), traced along its top and bottom edges: seen in perspective
// its rows slope and narrow away from the start pattern, which the row indicators on one side
// cannot follow. Every codeword spans 17 modules with no space wider than 6, so within each
// stretch of a codeword's width along the symbol's top row there is a dark pixel; the highest one
// per stretch lies on the top edge, the lowest along the bottom row on the bottom edge. The
// stretches go on while they find the edge near where the ones before point: the quiet zone past
// the symbol's last bar ends them.
std::optional<std::array<ResultPoint, 4>> tracedOutline(const BitMatrix& bits, const SymbolVertices& p) {
  if (!p[0] || !p[1] || !p[4] || !p[5]) return std::nullopt;
  const float module = (p[4]->X() - p[0]->X()) / 17.0f;
  const float height = p[1]->Y() - p[0]->Y();
  if (!(module >= 1.0f) || !(height >= 3.0f * module)) return std::nullopt;
  const float stretch = 17.0f * module;
  // The edge along one side: `down` the top edge (searched downwards from above it).
  struct Edge {
    float slope = 0, intercept = 0;  // y = slope x + intercept
    float end = 0;                   // x just past the last dark pixel on it
  };
  auto trace = [&](bool top) -> std::optional<Edge> {
    // From the start pattern's outer edge, whose first bar (8 modules) shows the edge well: the
    // corners the row search gives lie a few pixels inside it.
    const ResultPoint corner = top ? *p[0] : *p[1];
    const float startX = corner.X();
    // The edge's points so far, one per stretch, and the line through them.
    std::vector<std::array<float, 2>> points;
    Edge edge{0, corner.Y(), startX};
    const float reach = std::max(3.0f * module, 0.25f * height);
    for (float x0 = startX; x0 + 1 < static_cast<float>(bits.Width()); x0 += stretch) {
      const float expected = edge.slope * (x0 + stretch / 2) + edge.intercept;
      float best = top ? std::numeric_limits<float>::max() : -1.0f;
      float lastDark = -1.0f;
      const int x1 = std::min(bits.Width(), static_cast<int>(x0 + stretch));
      for (int x = static_cast<int>(x0); x < x1; x++) {
        const int from = std::max(0, static_cast<int>(expected - reach));
        const int to = std::min(bits.Height() - 1, static_cast<int>(expected + reach));
        if (top) {
          for (int y = from; y <= to; y++)
            if (bits.get(x, y)) {
              if (static_cast<float>(y) < best) best = static_cast<float>(y);
              lastDark = static_cast<float>(x);
              break;
            }
        } else {
          for (int y = to; y >= from; y--)
            if (bits.get(x, y)) {
              if (static_cast<float>(y) > best) best = static_cast<float>(y);
              lastDark = static_cast<float>(x);
              break;
            }
        }
      }
      if (lastDark < 0) break;  // past the symbol's end
      // Bars of a neighbour, or the quiet zone's end: the edge may not jump.
      if (std::abs(best - expected) > reach) break;
      edge.end = lastDark + 1.0f;
      points.push_back({x0 + stretch / 2, best + (top ? 0.0f : 1.0f)});
      // Least squares through the points so far.
      float sx = 0, sy = 0, sxx = 0, sxy = 0;
      for (const auto& q : points) {
        sx += q[0];
        sy += q[1];
        sxx += q[0] * q[0];
        sxy += q[0] * q[1];
      }
      const auto n = static_cast<float>(points.size());
      const float d = n * sxx - sx * sx;
      if (points.size() == 1 || !(std::abs(d) > 0)) {
        edge.slope = 0;
        edge.intercept = sy / n;
        continue;
      }
      edge.slope = (n * sxy - sx * sy) / d;
      edge.intercept = (sy - edge.slope * sx) / n;
    }
    // The start pattern, the row indicator and at least one data codeword.
    if (points.size() < 3) return std::nullopt;
    return edge;
  };
  const auto topEdge = trace(true);
  const auto bottomEdge = trace(false);
  if (!topEdge || !bottomEdge) return std::nullopt;
  auto at = [](const Edge& e, float x) { return ResultPoint(x, e.slope * x + e.intercept); };
  // The outline starts at the start pattern's outer edge and ends just past the last bar.
  return std::array<ResultPoint, 4>{at(*topEdge, p[0]->X()), at(*topEdge, topEdge->end + module),
                                    at(*bottomEdge, bottomEdge->end + module), at(*bottomEdge, p[1]->X())};
}

}  // namespace

std::shared_ptr<Result> PDF417Reader::decode(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  auto results = decode(image, hints, false);
  return results.empty() ? nullptr : results.front();
}

std::vector<std::shared_ptr<Result>> PDF417Reader::decodeMultiple(BinaryBitmap& image,
                                                                  const DecodeHintsPtr& hints) {
  return decode(image, hints, true);
}

std::vector<std::shared_ptr<Result>> PDF417Reader::decode(BinaryBitmap& image, const DecodeHintsPtr& hints,
                                                          bool multiple) {
  std::vector<std::shared_ptr<Result>> results;
  const auto detectorResult = Internal::Detector::detect(image, hints.get(), multiple);
  if (!detectorResult.Bits) return results;
  decodeSymbols(*detectorResult.Bits, detectorResult.Points, results, nullptr);
  if (!results.empty()) return results;
  decodeSlanted(image, detectorResult, multiple, results);
  if (!results.empty()) return results;

  // Symbols standing on their side: their rows run down the image, which the row search cannot
  // see. This pass runs only where the search over the image as it is (and turned upside down)
  // found nothing; the points are mapped back to the image.
  const auto original = image.BlackMatrix();
  for (bool clockwise : {true, false}) {
    const BitMatrix turned = quarterTurn(*original, clockwise);
    const auto points = Internal::Detector::detect(multiple, turned);
    if (points.empty()) continue;
    const int width = original->Width();
    const int height = original->Height();
    const std::function<ResultPoint(const ResultPoint&)> back = [clockwise, width,
                                                                 height](const ResultPoint& p) {
      return clockwise ? ResultPoint(p.Y(), static_cast<float>(height - 1) - p.X())
                       : ResultPoint(static_cast<float>(width - 1) - p.Y(), p.X());
    };
    decodeSymbols(turned, points, results, &back);
    if (!results.empty()) break;
  }
  if (results.empty()) decodeSkewed(image, hints, multiple, results);
  if (results.empty()) decodeSlanted(image, detectorResult, multiple, results, true);
  return results;
}

void PDF417Reader::decodeUpright(std::vector<std::uint8_t> pixels, int width, int height,
                                 const std::function<ResultPoint(const ResultPoint&)>& toSource,
                                 bool multiple, std::vector<std::shared_ptr<Result>>& results) {
  auto upright = std::make_shared<RGBLuminanceSource>(std::move(pixels), width, height, BitmapFormat::Gray8);
  BinaryBitmap bitmap(std::make_shared<HybridBinarizer>(std::move(upright)));
  const auto detected = Internal::Detector::detect(bitmap, nullptr, multiple);
  if (!detected.Bits) return;
  // The search may have found the symbol in the upright image turned by 180 degrees.
  const bool halfTurned = detected.Bits != bitmap.BlackMatrix();
  const std::function<ResultPoint(const ResultPoint&)> back = [&toSource, halfTurned, width,
                                                               height](const ResultPoint& p) {
    return toSource(halfTurned ? ResultPoint(static_cast<float>(width - 1) - p.X(),
                                             static_cast<float>(height - 1) - p.Y())
                               : p);
  };
  decodeSymbols(*detected.Bits, detected.Points, results, &back);
}

void PDF417Reader::decodeSlanted(BinaryBitmap& image, const Internal::PDF417DetectorResult& detected,
                                 bool multiple, std::vector<std::shared_ptr<Result>>& results, bool traced) {
  const auto& source = image.Source();
  if (!source || !detected.Bits) return;
  const auto pixels = source->Matrix();
  const int width = source->Width(), height = source->Height();
  if (detected.Bits->Width() != width || detected.Bits->Height() != height) return;
  const bool halfTurned = detected.Bits != image.BlackMatrix();
  for (const auto& vertices : detected.Points) {
    auto outline = traced ? tracedOutline(*detected.Bits, vertices) : slantedOutline(vertices, width);
    if (!outline) continue;
    // Corners in the matrix turned by 180 degrees are taken back to the image, in the same order:
    // the resampled image then shows the symbol upright.
    if (halfTurned)
      for (auto& corner : *outline)
        corner = ResultPoint(static_cast<float>(width - 1) - corner.X(),
                             static_cast<float>(height - 1) - corner.Y());
    const auto& c = *outline;
    const double uprightWidth =
        std::max(ResultPoint::distance(c[0], c[1]), ResultPoint::distance(c[3], c[2]));
    const double uprightHeight =
        std::max(ResultPoint::distance(c[0], c[3]), ResultPoint::distance(c[1], c[2]));
    // The outline lies in the image: anything longer than its diagonal is a degenerate outline.
    const double limit = std::hypot(width, height);
    if (!(uprightWidth >= 1 && uprightHeight >= 1 && uprightWidth <= limit && uprightHeight <= limit))
      continue;
    auto upright =
        Internal::resampleQuadrilateral(pixels, width, height, c, static_cast<int>(std::ceil(uprightWidth)),
                                        static_cast<int>(std::ceil(uprightHeight)), SLANTED_MARGIN);
    if (upright.pixels.empty()) continue;
    std::vector<std::shared_ptr<Result>> found;
    decodeUpright(
        std::move(upright.pixels), upright.width, upright.height,
        [&upright](const ResultPoint& p) { return upright.toSource(p); }, multiple, found);
    for (auto& result : found)
      if (std::none_of(results.begin(), results.end(),
                       [&](const auto& known) { return sameSymbol(*known, *result); }))
        results.push_back(std::move(result));
    if (!results.empty() && !multiple) return;
  }
}

void PDF417Reader::decodeRegion(std::span<const std::uint8_t> pixels, int width, int height,
                                const SkewedRegion& region, bool multiple,
                                std::vector<std::shared_ptr<Result>>& results) {
  decodeUpright(
      resampleUpright(pixels, width, height, region), region.width, region.height,
      [&region](const ResultPoint& p) { return region.toSource(p); }, multiple, results);
}

void PDF417Reader::decodeSkewed(BinaryBitmap& image, const DecodeHintsPtr& hints, bool multiple,
                                std::vector<std::shared_ptr<Result>>& results) {
  const auto& source = image.Source();
  if (!source) return;
  const bool tryHarder = hints && hints->has(DecodeHintType::TRY_HARDER);
  const auto pixels = source->Matrix();
  const int width = source->Width(), height = source->Height();
  // Trying harder, regions along the axes are searched too: cut out and resampled, a symbol that
  // the search of the whole image missed (soft edges, a slight turn) often reads.
  const auto regions =
      findSkewedRegions(pixels, width, height, tryHarder ? MAX_SKEWED_REGIONS_TRY_HARDER : MAX_SKEWED_REGIONS,
                        tryHarder ? 0.0 : MIN_SKEW_DEGREES, image.BlackMatrix().get());
  for (const auto& coarse : regions) {
    if (deadlineReached(hints.get())) return;
    const SkewedRegion region = Internal::refineAngle(pixels, width, height, coarse);
    // Along the rows, and (trying harder) across them, for regions whose strongest edges were the
    // row boundaries.
    for (int quarter = 0; quarter < (tryHarder ? 2 : 1); quarter++) {
      const SkewedRegion turned = quarter == 0 ? region : region.quarterTurned();
      std::vector<std::shared_ptr<Result>> found;
      decodeRegion(pixels, width, height, turned, multiple, found);
      // Regions may overlap: a symbol already read from another one is kept once.
      for (auto& result : found)
        if (std::none_of(results.begin(), results.end(),
                         [&](const auto& known) { return sameSymbol(*known, *result); }))
          results.push_back(std::move(result));
      if (!results.empty() && !multiple) return;
    }
  }
}

void PDF417Reader::decodeSymbols(const BitMatrix& bits, const std::vector<Internal::SymbolVertices>& symbols,
                                 std::vector<std::shared_ptr<Result>>& results,
                                 const std::function<ResultPoint(const ResultPoint&)>* mapPoint) {
  for (const auto& found : symbols) {
    SymbolVertices points = found;
    auto decoderResult = decodeVertices(bits, points);
    // A pattern much shorter than the one on the other side is not that side's guard but bars of
    // the data that look like it: compact symbols have no stop pattern, and a symbol whose side is
    // cut off none there, yet such bars are found in their place. The other side's row indicators
    // alone are read, only where the symbol as found did not decode.
    if (!decoderResult)
      if (const auto side = shorterPattern(points)) {
        for (const std::size_t corner : *side) points[corner].reset();
        decoderResult = decodeVertices(bits, points);
      }
    if (!decoderResult) continue;
    ResultPoints resultPoints;
    for (const auto& point : points)
      if (point) resultPoints.push_back(mapPoint ? (*mapPoint)(*point) : *point);
    auto result = std::make_shared<Result>(decoderResult->Text(), std::nullopt, std::move(resultPoints),
                                           BarcodeFormat::PDF_417);
    if (const auto& ecLevel = decoderResult->ECLevel())
      result->putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, *ecLevel);
    if (const auto* metadata =
            std::any_cast<std::shared_ptr<const Internal::PDF417ResultMetadata>>(&decoderResult->Other()))
      result->putMetadata(ResultMetadataType::PDF417_EXTRA_METADATA, *metadata);
    results.push_back(std::move(result));
  }
}

}  // namespace Kodrin::PDF417
