// Finds a Data Matrix symbol in a binary image: a white-rectangle search gives four corners, the
// two sides with the fewest colour changes are the solid "L" finder, the dotted timing sides give
// the number of modules, and the grid is sampled through a perspective transform.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kodrin/common/DetectorResult.h"
#include "kodrin/common/PerspectiveTransform.h"
#include "kodrin/common/detector/WhiteRectangleDetector.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/HintMap.h"
#include "kodrin/core/ResultPoint.h"

namespace Kodrin::DataMatrix::Internal {

class Detector {
 public:
  // The image must outlive the detector.
  explicit Detector(const BitMatrix& image);

  // The sampled grid and the corners top-left, bottom-left, bottom-right, top-right; nullptr when
  // no symbol is found.
  std::shared_ptr<Common::DetectorResult> detect() const;

  // A further search for where detect() finds nothing or finds what does not decode: white
  // rectangles grown from many starting points across the image, each sampled at every table
  // size its shape allows, handed to `accept` in turn until it returns true. Bounded: at most
  // MAX_SEARCH_STARTS starting points, and every walk stays inside the image. A candidate grid
  // whose finder L and timing do not show is not handed over. No new starting point is taken
  // once the deadline in `hints` (if any) has passed.
  static constexpr int MAX_SEARCH_STARTS = 400;
  bool search(const std::function<bool(const Common::DetectorResult&)>& accept,
              const DecodeHints* hints = nullptr) const;

  // The number of colour changes on the straight walk from `from` to `to`, clipped to the image.
  int transitionsBetween(const ResultPoint& from, const ResultPoint& to) const;

 private:
  // Two guesses at the top-right corner beyond `topRight`; of those inside the image, the one
  // with the smaller misfit (the first on a tie). Nullopt when an edge has no length or neither
  // guess is inside.
  std::optional<ResultPoint> betterTopRight(const ResultPoint& bottomLeft, const ResultPoint& bottomRight,
                                            const ResultPoint& topLeft, const ResultPoint& topRight,
                                            int dimensionTop, int dimensionRight,
                                            const std::function<int(const ResultPoint&)>& misfit) const;
  std::optional<ResultPoint> correctTopRightRectangular(const ResultPoint& bottomLeft,
                                                        const ResultPoint& bottomRight,
                                                        const ResultPoint& topLeft,
                                                        const ResultPoint& topRight, int dimensionTop,
                                                        int dimensionRight) const;
  std::optional<ResultPoint> correctTopRight(const ResultPoint& bottomLeft, const ResultPoint& bottomRight,
                                             const ResultPoint& topLeft, const ResultPoint& topRight,
                                             int dimension) const;
  bool isValid(const ResultPoint& p) const;
  std::optional<BitMatrix> sampleGrid(const ResultPoint& topLeft, const ResultPoint& bottomLeft,
                                      const ResultPoint& bottomRight, const ResultPoint& topRight,
                                      int dimensionX, int dimensionY) const;

  // The L analysis of four rectangle corners: top-left, bottom-left, bottom-right, top-right.
  std::optional<std::array<ResultPoint, 4>> orientCorners(
      const std::array<ResultPoint, 4>& cornerPoints) const;
  bool searchQuad(const std::array<ResultPoint, 4>& cornerPoints,
                  const std::function<bool(const Common::DetectorResult&)>& accept) const;
  // Samples every nearby table size at the oriented outer corners (top-left, bottom-left,
  // bottom-right, top-right).
  bool sampleCandidates(const std::array<ResultPoint, 4>& oriented,
                        const std::function<bool(const Common::DetectorResult&)>& accept) const;
  // Whether the solid L and the timing of every data region of a columns x rows grid show
  // through `toImage` (grid coordinates to image pixels) well enough to sample the grid.
  bool showsFixedPatterns(const Common::PerspectiveTransform& toImage, int columns, int rows,
                          int regionColumns, int regionRows) const;
  std::optional<std::array<ResultPoint, 4>> extremeCorners(
      const std::array<ResultPoint, 4>& cornerPoints) const;

  const BitMatrix* image_;
  std::optional<Common::Detector::WhiteRectangleDetector> rectangleDetector_;
  // Scratch space of showsFixedPatterns, kept between its many calls.
  mutable std::vector<float> patternPoints_;
};

}  // namespace Kodrin::DataMatrix::Internal
