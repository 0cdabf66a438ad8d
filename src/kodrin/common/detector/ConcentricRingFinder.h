// Finds the centres of targets made of concentric rings of equal width (the bull's-eyes of Aztec
// and MaxiCode): a line through such a centre, in any direction, crosses an odd number of
// alternating runs of about equal length with a dark run in the middle. Rows are scanned for
// that pattern and each hit is confirmed along its column.
//
// Bounded work: one pass over the rows, at most MAX_CANDIDATES results, nothing allocated per
// pixel. Never throws for any image.
#pragma once

#include <cstdint>
#include <vector>

#include "kodrin/core/BitMatrix.h"

namespace Kodrin::Common::Detector {

struct RingCenter {
  int x = 0;
  int y = 0;
  float moduleSize = 0.0f;  // the mean run length along the row that found it
  int hits = 0;             // rows that found (about) the same centre
  std::int64_t sumX = 0;    // the sums of the hits' coordinates
  std::int64_t sumY = 0;
};

class ConcentricRingFinder final {
 public:
  static constexpr int MAX_CANDIDATES = 24;

  // Centres of `runs` (odd, at least 5) alternating runs of equal width, dark in the middle,
  // most often found first. `rowStep` is the distance between scanned rows (1 scans all).
  // With `diagonals`, a hit must show the same runs along both diagonals too: the crossings of a
  // symbol's own grid lines (alternating rows and columns, as Aztec's reference grid) pass the
  // row and column test but not the diagonal one, and in a large symbol they can fill the list
  // before its bull's-eye is reached.
  static std::vector<RingCenter> find(const BitMatrix& image, int runs, int rowStep = 1,
                                      bool diagonals = false);
};

}  // namespace Kodrin::Common::Detector
