// MultiFinderPatternFinder: the finder-pattern search of a page that may hold many QR Codes. It
// scans every row band without stopping early, keeps every confirmed candidate, and picks every
// triple of candidates that could be the three corners of one symbol.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "kodrin/qrcode/detector/FinderPatternFinder.h"

namespace Kodrin::Multi::QrCode::Internal {

using Kodrin::QrCode::Internal::FinderPattern;
using Kodrin::QrCode::Internal::FinderPatternInfo;
using Kodrin::QrCode::Internal::orderedPatternInfo;
using Kodrin::QrCode::Internal::orderedPatterns;

class MultiFinderPatternFinder : public Kodrin::QrCode::Internal::FinderPatternFinder {
 public:
  // The accepted number of modules along a symbol's edge, estimated from a triple.
  static constexpr float MAX_MODULE_COUNT_PER_EDGE = 180.0f;
  static constexpr float MIN_MODULE_COUNT_PER_EDGE = 9.0f;
  // How far the module sizes of the patterns of one symbol may differ: both 0.5 pixels and 5 %.
  static constexpr float DIFF_MODSIZE_CUTOFF = 0.5f;
  static constexpr float DIFF_MODSIZE_CUTOFF_PERCENT = 0.05f;

  // Bounds on the work a page can cause, whatever it shows.
  // The scan stops gathering once this many distinct centres are known: a page of texture can
  // look like finder patterns everywhere, and each new sighting is compared with every known one.
  static constexpr std::size_t MAX_SCANNED_CENTERS = 2048;
  // The combination search below is cubic in the number of candidates, so it combines at most
  // this many, the most often confirmed first: C(512, 3) = 22.2 million triples at worst, each
  // rejected in a few operations unless it nearly forms a right isosceles triangle. 512
  // candidates are 170 symbols' worth, more than a page of small labels holds.
  static constexpr std::size_t MAX_COMBINED_CANDIDATES = 512;

  explicit MultiFinderPatternFinder(const BitMatrix& image,
                                    ResultPointCallback resultPointCallback = nullptr);

  // Every plausible triple ordered bottom-left, top-left, top-right, the most compact triangles
  // first (a symbol's own triple is smaller than one reaching across to its neighbours); empty
  // when none. Reads PURE_BARCODE (presence only); every third row is scanned in any mode.
  std::vector<FinderPatternInfo> findMulti(const DecodeHints* hints);

 protected:
  // The triples whose module sizes agree and whose centres form a nearly right, nearly isosceles
  // triangle of 9 to 180 modules a side.
  std::vector<std::array<FinderPattern, 3>> selectMutipleBestPatterns();
};

}  // namespace Kodrin::Multi::QrCode::Internal
