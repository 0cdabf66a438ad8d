// Finder candidates of every row, ranked triples and alternative grids for the fallback search.
#include "kodrin/qrcode/detector/FallbackDetector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "kodrin/common/DefaultGridSampler.h"
#include "kodrin/common/GridSampler.h"
#include "kodrin/core/Checked.h"
#include "kodrin/qrcode/decoder/BitMatrixParser.h"
#include "kodrin/qrcode/decoder/Version.h"
#include "kodrin/qrcode/detector/FinderPatternFinder.h"

namespace Kodrin::QrCode::Internal {

namespace {

// Walks rows without skipping ahead, so a pattern the skipping search jumped over is still seen,
// and keeps every confirmed candidate rather than the first three.
class CandidateCollector : public FinderPatternFinder {
 public:
  using FinderPatternFinder::FinderPatternFinder;

  std::vector<FinderPattern> collect(int rowStep) {
    for (int i = rowStep / 2; i < image.Height(); i += rowStep)
      scanRow(i, [&](const std::array<int, 5>& stateCount, int j) {
        return handlePossibleCenter(stateCount, i, j, false) ? RowScan::Accepted : RowScan::Rejected;
      });
    return possibleCenters;
  }
};

float distance(const FinderPattern& a, const FinderPattern& b) {
  return ResultPoint::distance(a.toResultPoint(), b.toResultPoint());
}

// The smallest and largest symbols: finder centres 14 (version 1) to 170 (version 40) modules
// apart, with some room for perspective.
constexpr float MIN_CENTRE_MODULES = 11.0f;
constexpr float MAX_CENTRE_MODULES = 190.0f;

}  // namespace

std::vector<FinderPattern> FallbackDetector::candidates(int rowStep) const {
  CandidateCollector collector(Image());
  auto found = collector.collect(std::max(1, rowStep));
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.Count() > b.Count(); });
  if (found.size() > MAX_CANDIDATES) found.resize(MAX_CANDIDATES, found.front());
  return found;
}

std::vector<FinderPatternInfo> FallbackDetector::rankTriples(const std::vector<FinderPattern>& candidates,
                                                             std::size_t maxTriples) {
  struct Ranked {
    float score;
    FinderPatternInfo info;
  };
  std::vector<Ranked> ranked;
  const std::size_t n = candidates.size();
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n; ++b) {
      for (std::size_t c = b + 1; c < n; ++c) {
        const auto info = orderedPatternInfo({candidates[a], candidates[b], candidates[c]});
        const auto& bl = info.BottomLeft();
        const auto& tl = info.TopLeft();
        const auto& tr = info.TopRight();
        const float sizes[3] = {bl.EstimatedModuleSize(), tl.EstimatedModuleSize(), tr.EstimatedModuleSize()};
        const float minSize = std::min({sizes[0], sizes[1], sizes[2]});
        const float maxSize = std::max({sizes[0], sizes[1], sizes[2]});
        // Finder patterns of one symbol have about the same size, even under perspective.
        if (!(minSize > 0.0f) || maxSize > 1.6f * minSize) continue;
        const float moduleSize = (sizes[0] + sizes[1] + sizes[2]) / 3.0f;
        const float top = distance(tl, tr);
        const float left = distance(tl, bl);
        const float diagonal = distance(tr, bl);
        // Two legs of about equal length at about a right angle ...
        const float legs = std::min(top, left) / std::max(top, left);
        if (!(legs >= 0.6f)) continue;
        const float rightAngle = diagonal / std::sqrt(top * top + left * left);
        if (rightAngle < 0.85f || rightAngle > 1.15f) continue;
        // ... as long as a symbol of some version.
        const float modules = (top + left) / (2.0f * moduleSize);
        if (modules < MIN_CENTRE_MODULES || modules > MAX_CENTRE_MODULES) continue;
        const float confirmations = static_cast<float>(std::min({bl.Count(), tl.Count(), tr.Count()}));
        const float score = (1.0f - legs) + 2.0f * std::abs(1.0f - rightAngle) +
                            (maxSize - minSize) / moduleSize + (confirmations < 2.0f ? 0.3f : 0.0f);
        ranked.push_back({score, info});
      }
    }
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& x, const auto& y) { return x.score < y.score; });
  std::vector<FinderPatternInfo> triples;
  for (std::size_t k = 0; k < ranked.size() && k < maxTriples; ++k) triples.push_back(ranked[k].info);
  return triples;
}

bool FallbackDetector::timingPatternSeen(const FinderPatternInfo& info) const {
  // The timing patterns run from the top-left finder towards the other two, three modules off
  // the line between their centres (row and column 6 of the symbol, the centres being at 3.5):
  // modules alternating dark and light from the 8th module on, ending 5 modules before the far
  // centre. Walked a pixel at a time, such a line has about one run per module, each about a
  // module long; a line through texture or text has runs of every length.
  const float moduleSize = (info.TopLeft().EstimatedModuleSize() + info.TopRight().EstimatedModuleSize() +
                            info.BottomLeft().EstimatedModuleSize()) /
                           3.0f;
  if (!(moduleSize > 0.0f)) return false;
  const BitMatrix& bits = Image();
  auto lineAlternates = [&](const ResultPoint& far, const ResultPoint& across) {
    const float length = ResultPoint::distance(info.TopLeft(), far);
    const float acrossLength = ResultPoint::distance(info.TopLeft(), across);
    if (!(length > 0.0f) || !(acrossLength > 0.0f)) return false;
    const float ux = (far.X() - info.TopLeft().X()) / length, uy = (far.Y() - info.TopLeft().Y()) / length;
    const float vx = (across.X() - info.TopLeft().X()) / acrossLength;
    const float vy = (across.Y() - info.TopLeft().Y()) / acrossLength;
    const float modules = length / moduleSize - 10.0f;  // from 5 past one centre to 5 before the other
    if (!(modules >= 1.0f) || modules > 200.0f) return false;
    const float startX = info.TopLeft().X() + 5.0f * moduleSize * ux + 3.0f * moduleSize * vx;
    const float startY = info.TopLeft().Y() + 5.0f * moduleSize * uy + 3.0f * moduleSize * vy;
    const int steps = saturatingToInt(modules * moduleSize);
    int runs = 0, fitting = 0, runLength = 0;
    bool previous = false;
    for (int t = 0; t <= steps; ++t) {
      const int x = saturatingToInt(std::nearbyint(startX + static_cast<float>(t) * ux));
      const int y = saturatingToInt(std::nearbyint(startY + static_cast<float>(t) * uy));
      if (x < 0 || y < 0 || x >= bits.Width() || y >= bits.Height()) return false;
      const bool dark = bits.get(x, y);
      if (t > 0 && dark != previous) {
        ++runs;
        fitting += runLength >= 0.4f * moduleSize && runLength <= 1.8f * moduleSize ? 1 : 0;
        runLength = 0;
      }
      previous = dark;
      ++runLength;
    }
    ++runs;  // the last run, cut by the end of the line
    const float expected = modules + 1.0f;
    return runs >= 0.5f * expected && runs <= 1.5f * expected + 2.0f &&
           static_cast<float>(fitting) >= 0.6f * static_cast<float>(runs - 1);
  };
  return lineAlternates(info.TopRight(), info.BottomLeft()) ||
         lineAlternates(info.BottomLeft(), info.TopRight());
}

Detector::GridPlace FallbackDetector::placeOf(const FinderPatternInfo& info, float moduleSize, int dimension,
                                              bool useAlignment) const {
  const ResultPoint topLeft = info.TopLeft();
  const ResultPoint topRight = info.TopRight();
  const ResultPoint bottomLeft = info.BottomLeft();
  std::optional<AlignmentPattern> alignmentPattern;
  const Version* version = Version::getProvisionalVersionForDimension(dimension);
  if (useAlignment && version != nullptr && !version->AlignmentPatternCenters().empty()) {
    // As Detector does: 3 modules in from the parallelogram's fourth corner.
    const float modulesBetweenFPCenters = static_cast<float>(version->DimensionForVersion() - 7);
    const float correction = 1.0f - 3.0f / modulesBetweenFPCenters;
    const float bottomRightX = topRight.X() - topLeft.X() + bottomLeft.X();
    const float bottomRightY = topRight.Y() - topLeft.Y() + bottomLeft.Y();
    const int estX = saturatingToInt(topLeft.X() + correction * (bottomRightX - topLeft.X()));
    const int estY = saturatingToInt(topLeft.Y() + correction * (bottomRightY - topLeft.Y()));
    for (int factor = 4; factor <= 16 && !alignmentPattern; factor <<= 1)
      alignmentPattern = findAlignmentInRegion(moduleSize, estX, estY, static_cast<float>(factor));
  }
  return {dimension, alignmentPattern,
          createTransform(topLeft, topRight, bottomLeft, alignmentPattern, dimension)};
}

bool FallbackDetector::headerReadable(const GridPlace& place) const {
  // Only the default sampler is known to read the same modules row by row; another one installed
  // by the caller gets every grid.
  const auto sampler = Common::GridSampler::Instance();
  const auto* rowSampler = dynamic_cast<const Common::DefaultGridSampler*>(sampler.get());
  if (rowSampler == nullptr) return true;
  const int dimension = place.dimension;
  if (dimension < 21 || dimension > 177) return false;
  // The format words lie in row and column 8 beside the finder patterns, the version blocks in
  // rows 0-5 at the top right and in the three rows above the bottom-left finder: rows 0-8 and
  // the last eleven hold every module the decoder reads before the data, in either orientation.
  std::array<int, 20> rows{};
  for (int k = 0; k < 9; ++k) rows[static_cast<std::size_t>(k)] = k;
  for (int k = 0; k < 11; ++k) rows[static_cast<std::size_t>(9 + k)] = dimension - 11 + k;
  auto header = rowSampler->sampleGridRows(ModuleImage(), dimension, dimension, place.transform, rows);
  if (!header) return false;  // the whole grid would not sample either
  auto parser = BitMatrixParser::createBitMatrixParser(*header);
  if (!parser) return false;
  // The decoder reads the grid as it is and then as its mirror image; each needs both words.
  for (const bool mirrored : {false, true}) {
    parser->setMirror(mirrored);
    if (parser->readVersion() != nullptr && parser->readFormatInformation()) return true;
  }
  return false;
}

std::shared_ptr<Common::DetectorResult> FallbackDetector::sampleIfReadable(const FinderPatternInfo& info,
                                                                           const GridPlace& place) const {
  if (!headerReadable(place)) return nullptr;
  return sampleAt(info, place);
}

bool FallbackDetector::detect(const std::vector<FinderPattern>& found, std::size_t maxTriples,
                              const std::function<bool(const Common::DetectorResult&)>& accept) {
  if (found.size() < 3) return false;
  for (const auto& info : rankTriples(found, maxTriples)) {
    // Sampling and decoding grids is the costly part: only for triples with a timing pattern.
    if (!timingPatternSeen(info)) continue;
    // The standard sampling of this triple first.
    if (const auto place = gridPlace(info)) {
      const auto detected = sampleIfReadable(info, *place);
      if (detected && accept(*detected)) return true;
    }

    // Then other module sizes, and the dimensions around what each gives:
    // - the finder patterns' own, measured over all their runs, which blur and anti-aliasing
    //   disturb less than the one run between two patterns;
    // - the runs across the finder patterns along the lines between their centres, which stay
    //   true when the symbol is turned (a row crosses a pattern turned by 45 degrees on a
    //   diagonal, its runs 1.4 times too long), taken here even where they give a dimension
    //   of 3 mod 4, between two sizes, which the standard sampling refuses.
    const float finderModuleSize =
        (info.TopLeft().EstimatedModuleSize() + info.TopRight().EstimatedModuleSize() +
         info.BottomLeft().EstimatedModuleSize()) /
        3.0f;
    const float lineModuleSize = calculateModuleSize(info.TopLeft(), info.TopRight(), info.BottomLeft());
    const float centres = (ResultPoint::distance(info.TopLeft(), info.TopRight()) +
                           ResultPoint::distance(info.TopLeft(), info.BottomLeft())) /
                          2.0f;
    std::vector<std::pair<int, float>> tried;  // dimension and the module size it was tried with
    for (const float moduleSize : {finderModuleSize, lineModuleSize}) {
      if (!(moduleSize >= 1.0f)) continue;  // NaN included
      const float modules = centres / moduleSize + 7.0f;
      if (!(modules > 0.0f && modules < 400.0f)) continue;
      // The nearest dimension of the form 4v + 17 and the one on the other side of the estimate.
      const int nearest = 4 * saturatingToInt(std::nearbyint((modules - 17.0f) / 4.0f)) + 17;
      const int other = static_cast<float>(nearest) < modules ? nearest + 4 : nearest - 4;
      for (int dimension : {nearest, other}) {
        if (dimension < 21 || dimension > 177) continue;
        if (std::any_of(tried.begin(), tried.end(), [&](const auto& t) { return t.first == dimension; }))
          continue;
        tried.emplace_back(dimension, moduleSize);
        // With the alignment pattern if one is found near its place, then with the parallelogram
        // corner, in case what was found there is something else.
        const auto place = placeOf(info, moduleSize, dimension, true);
        const auto grid = sampleIfReadable(info, place);
        if (grid && accept(*grid)) return true;
        if (!place.alignmentPattern) continue;
        const auto corner = sampleIfReadable(info, placeOf(info, moduleSize, dimension, false));
        if (corner && accept(*corner)) return true;
      }
    }
  }
  return false;
}

}  // namespace Kodrin::QrCode::Internal
