// Detection for images on which the row-skipping finder search found no readable symbol. It
// collects every finder candidate on every scanned row, ranks the triples of candidates by how
// much they look like the three corners of one symbol, and offers for each triple the grid
// Detector samples plus grids from the candidates' own module size and the neighbouring
// dimensions. A grid is only a proposal: the reader keeps it only when it decodes with its error
// correction, so a wrong triple costs time, never a wrong result.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "kodrin/common/DetectorResult.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/qrcode/detector/Detector.h"
#include "kodrin/qrcode/detector/FinderPatternInfo.h"

namespace Kodrin::QrCode::Internal {

class FallbackDetector : private Detector {
 public:
  static constexpr std::size_t MAX_CANDIDATES = 40;  // the best-confirmed candidates kept for triples

  // `image` must outlive the detector.
  explicit FallbackDetector(const BitMatrix& matrix) : Detector(matrix) {}

  // Finder candidates confirmed across row and column on every rowStep-th row (rowStep >= 1),
  // the most often seen first, at most MAX_CANDIDATES.
  std::vector<FinderPattern> candidates(int rowStep) const;

  // The triples of `candidates` that could be one symbol's finder patterns, ordered bottom-left,
  // top-left, top-right, the most plausible first, at most maxTriples.
  static std::vector<FinderPatternInfo> rankTriples(const std::vector<FinderPattern>& candidates,
                                                    std::size_t maxTriples);

  // Whether a timing pattern runs from the top-left finder pattern of `info` towards at least one
  // of the other two: about a module per run, as many runs as modules.
  bool timingPatternSeen(const FinderPatternInfo& info) const;

  using Detector::gridPlace;
  using Detector::GridPlace;
  using Detector::readModulesFrom;

  // Whether the format word (and, from version 7 on, the version word) of the grid at `place`
  // reads, as the grid is or mirrored: without them the decoder refuses the grid, so a wrong
  // triple of a large version costs a few sampled rows instead of the whole grid.
  bool headerReadable(const GridPlace& place) const;

  // Offers grids for the triples of `candidates` that show a timing pattern to `accept`, best first, until it
  // returns true; whether one was accepted.
  bool detect(const std::vector<FinderPattern>& candidates, std::size_t maxTriples,
              const std::function<bool(const Common::DetectorResult&)>& accept);

 private:
  // Where the grid of `dimension` modules behind `info` lies for a given module size, corrected by
  // the alignment pattern when `useAlignment` and one is found.
  GridPlace placeOf(const FinderPatternInfo& info, float moduleSize, int dimension, bool useAlignment) const;
  // The grid at `place` when its header reads, else nullptr.
  std::shared_ptr<Common::DetectorResult> sampleIfReadable(const FinderPatternInfo& info,
                                                           const GridPlace& place) const;
};

}  // namespace Kodrin::QrCode::Internal
