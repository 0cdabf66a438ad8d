// Finder patterns of many QR Codes: the full row scan and the choice of every plausible triple.
#include "kodrin/multi/qrcode/detector/MultiFinderPatternFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace Kodrin::Multi::QrCode::Internal {

namespace {

// Whether two module sizes are too far apart for one symbol: more than half a pixel and 5 %.
// `larger` >= `smaller`, so the test grows monotonically as `smaller` shrinks.
bool sizesDiffer(float larger, float smaller) noexcept {
  const float diff = larger - smaller;
  return std::abs(diff) > MultiFinderPatternFinder::DIFF_MODSIZE_CUTOFF &&
         diff / std::min(larger, smaller) >= MultiFinderPatternFinder::DIFF_MODSIZE_CUTOFF_PERCENT;
}

float squaredDistance(const FinderPattern& a, const FinderPattern& b) noexcept {
  const float dx = a.X() - b.X();
  const float dy = a.Y() - b.Y();
  return dx * dx + dy * dy;
}

}  // namespace

MultiFinderPatternFinder::MultiFinderPatternFinder(const BitMatrix& matrix, ResultPointCallback callback)
    : FinderPatternFinder(matrix, std::move(callback)) {}

std::vector<FinderPatternInfo> MultiFinderPatternFinder::findMulti(const DecodeHints* hints) {
  const bool pureBarcode = hints != nullptr && hints->has(DecodeHintType::PURE_BARCODE);
  const int maxI = image.Height();
  // Every third row, as the single finder does with try-harder. The single finder's usual skip
  // (3/4 of the height over 57 modules) assumes one symbol filling the image; on a page of many
  // small symbols it steps over whole finder patterns (a 3-pixel module gives a 9-pixel centre).
  const int iSkip = MIN_SKIP;

  for (int i = iSkip - 1; i < maxI && possibleCenters.size() < MAX_SCANNED_CENTERS; i += iSkip) {
    scanRow(i, [&](const std::array<int, 5>& stateCount, int j) {
      return handlePossibleCenter(stateCount, i, j, pureBarcode) ? RowScan::Accepted : RowScan::Rejected;
    });
  }

  std::vector<FinderPatternInfo> infos;
  for (const auto& triple : selectMutipleBestPatterns()) infos.push_back(orderedPatternInfo(triple));
  return infos;
}

std::vector<std::array<FinderPattern, 3>> MultiFinderPatternFinder::selectMutipleBestPatterns() {
  std::vector<std::array<FinderPattern, 3>> kept;
  if (possibleCenters.size() < 3) return kept;
  if (possibleCenters.size() == 3) {
    kept.push_back({possibleCenters[0], possibleCenters[1], possibleCenters[2]});
    return kept;
  }

  if (possibleCenters.size() > MAX_COMBINED_CANDIDATES) {
    // Texture gives patterns seen on one row only; real ones are seen from several.
    std::stable_sort(possibleCenters.begin(), possibleCenters.end(),
                     [](const FinderPattern& a, const FinderPattern& b) { return a.Count() > b.Count(); });
    possibleCenters.resize(MAX_COMBINED_CANDIDATES, possibleCenters.front());
  }
  // Largest module size first, so the size tests below end their loops early.
  std::stable_sort(possibleCenters.begin(), possibleCenters.end(),
                   [](const FinderPattern& a, const FinderPattern& b) {
                     return a.EstimatedModuleSize() > b.EstimatedModuleSize();
                   });

  const std::size_t size = possibleCenters.size();
  // Squared distances, computed once: the inner loop runs up to C(size, 3) times.
  std::vector<float> d2(size * size);
  for (std::size_t a = 0; a < size; ++a)
    for (std::size_t b = a + 1; b < size; ++b)
      d2[a * size + b] = d2[b * size + a] = squaredDistance(possibleCenters[a], possibleCenters[b]);

  struct Kept {
    float moduleCount;
    std::size_t i1, i2, i3;
  };
  std::vector<Kept> found;
  for (std::size_t i1 = 0; i1 + 2 < size; i1++) {
    const FinderPattern& p1 = possibleCenters[i1];
    const float ms1 = p1.EstimatedModuleSize();
    // The edges of an accepted triple: dA + dB between 18 and 360 modules, dB within 10 % of dA.
    const float minEdge = MIN_MODULE_COUNT_PER_EDGE * ms1 * 0.999f;  // dB below this: dA + dB < 18
    const float maxEdge = 2.0f * MAX_MODULE_COUNT_PER_EDGE * ms1 * 1.001f;
    for (std::size_t i2 = i1 + 1; i2 + 1 < size; i2++) {
      const FinderPattern& p2 = possibleCenters[i2];
      if (sizesDiffer(ms1, p2.EstimatedModuleSize())) break;  // later ones differ more
      const float s12 = d2[i1 * size + i2];
      // In a triple that passes the tests below, any two squared sides are within a factor
      // 2.68 of each other (legs within 1.21, the hypotenuse's square 1.65 to 2.68 legs'): a
      // third pattern outside that band around s12 cannot complete the triple.
      const float bandLo = 0.35f * s12;
      const float bandHi = 2.9f * s12;
      for (std::size_t i3 = i2 + 1; i3 < size; i3++) {
        const FinderPattern& p3 = possibleCenters[i3];
        if (sizesDiffer(p2.EstimatedModuleSize(), p3.EstimatedModuleSize())) break;
        const float s13 = d2[i1 * size + i3];
        const float s23 = d2[i2 * size + i3];
        if (s13 < bandLo || s13 > bandHi || s23 < bandLo || s23 > bandHi) continue;

        // Quick rejection on squared distances. The corner is opposite the longest side, so the
        // two shorter sides are dA and dB; they must agree within 10 % and stay in range.
        std::array<float, 3> s = {s12, s13, s23};
        std::sort(s.begin(), s.end());
        if (s[1] > 1.2101f * s[0] || s[0] > maxEdge * maxEdge / 4.0f || s[1] < minEdge * minEdge) continue;

        // The exact tests.
        const auto test = orderedPatterns({p1, p2, p3});
        const float dA = ResultPoint::distance(test[0], test[1]);
        const float dC = ResultPoint::distance(test[2], test[0]);
        const float dB = ResultPoint::distance(test[1], test[2]);
        const float estimatedModuleCount = (dA + dB) / (ms1 * 2.0f);
        if (estimatedModuleCount > MAX_MODULE_COUNT_PER_EDGE ||
            estimatedModuleCount < MIN_MODULE_COUNT_PER_EDGE)
          continue;
        // The two edges at the top-left corner nearly equal ...
        if (std::abs((dA - dB) / std::min(dA, dB)) >= 0.1f) continue;
        // ... and the corner nearly a right angle.
        const float dCpy = std::sqrt(dA * dA + dB * dB);
        if (std::abs((dC - dCpy) / std::min(dC, dCpy)) >= 0.1f) continue;
        found.push_back({estimatedModuleCount, i1, i2, i3});
      }
    }
  }

  // Most compact first; among equals, the order of the search.
  std::stable_sort(found.begin(), found.end(),
                   [](const Kept& a, const Kept& b) { return a.moduleCount < b.moduleCount; });
  kept.reserve(found.size());
  for (const auto& k : found)
    kept.push_back({possibleCenters[k.i1], possibleCenters[k.i2], possibleCenters[k.i3]});
  return kept;
}

}  // namespace Kodrin::Multi::QrCode::Internal
