// Finds a Data Matrix symbol in a binary image: a white-rectangle search gives four corners, the
// two sides with the fewest colour changes are the solid "L" finder, the dotted timing sides give
// the number of modules, and the grid is sampled through a perspective transform.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kodrin/common/DetectorResult.h"
#include "kodrin/common/PerspectiveTransform.h"
#include "kodrin/common/detector/WhiteRectangleDetector.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/HintMap.h"
#include "kodrin/core/ResultPoint.h"
#include "kodrin/image/LuminanceSource.h"

namespace Kodrin::DataMatrix::Internal {

class Detector {
 public:
  // The image must outlive the detector.
  explicit Detector(const BitMatrix& image);

  // The grey picture the binary image was made from (it must outlive the detector), which the
  // wider search samples where the binary grid of a well-fitting candidate does not decode. Its
  // pixel (x, y) is the binary image's (x + offset, y + offset); a picture of another size than
  // the binary image less twice the offset is not used.
  void useGrey(const LuminanceSource* source, int offset = 0);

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
  // Pictures no larger than this on their smaller side also grow a small box at each starting
  // point where the usual one finds nothing.
  static constexpr int SMALL_PICTURE = 160;
  static constexpr int SMALL_INIT_SIZE = 2;
  bool search(const std::function<bool(const Common::DetectorResult&)>& accept,
              const DecodeHints* hints = nullptr) const;

  // The same search from the given starting points (in order, at most MAX_SEARCH_STARTS): the
  // places the caller found ink a symbol could be, where the grid of starting points is too coarse
  // for a small symbol on a large page.
  bool searchFrom(const std::vector<std::array<int, 2>>& starts,
                  const std::function<bool(const Common::DetectorResult&)>& accept,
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
  // The two sides with the fewest colour changes are the L; where those two do not meet, nullopt,
  // or (anyMeetingSides) the two meeting sides with the fewest changes between them.
  std::optional<std::array<ResultPoint, 4>> orientCorners(const std::array<ResultPoint, 4>& cornerPoints,
                                                          bool anyMeetingSides = false) const;
  bool searchQuad(const std::array<ResultPoint, 4>& cornerPoints,
                  const std::function<bool(const Common::DetectorResult&)>& accept) const;
  // Samples every nearby table size at the oriented outer corners (top-left, bottom-left,
  // bottom-right, top-right).
  bool sampleCandidates(const std::array<ResultPoint, 4>& oriented,
                        const std::function<bool(const Common::DetectorResult&)>& accept) const;
  // How well the solid L and the timing of every data region of a columns x rows grid show
  // through `toImage` (grid coordinates to image pixels): the share of L modules that are dark
  // plus the share of timing modules of the right colour, 0 to 2. Nullopt when fewer than
  // MIN_SOLID of the L modules are dark (checked on the outer L first, which rules out most
  // candidates cheaply) or the region sizes do not divide the grid.
  std::optional<double> patternFit(const Common::PerspectiveTransform& toImage, int columns, int rows,
                                   int regionColumns, int regionRows, bool nearEdges = false) const;
  // Thresholds from the grids that decode: the L is always more than half right, and what the L
  // lacks the timing makes up (a misplaced far corner spoils the timing first, while the error
  // correction still copes). Text and texture rarely pass both. Above MIN_REFINED_FIT a grid
  // that does not decode has its corners refined.
  static constexpr double MIN_SOLID = 0.55;
  static constexpr double MIN_PATTERN_FIT = 1.15;
  static constexpr double MIN_REFINED_FIT = 1.45;
  // Grid coordinates (0..columns, 0..rows) to the image, corners top-left, top-right,
  // bottom-right, bottom-left.
  static Common::PerspectiveTransform toImageOf(const std::array<ResultPoint, 4>& corners, int columns,
                                                int rows);
  // The corners (top-left, top-right, bottom-right, bottom-left) moved while patternFit (at the
  // module centres, or near the modules' edges) improves; nullopt when no move improves it.
  std::optional<std::array<ResultPoint, 4>> refineCorners(std::array<ResultPoint, 4> corners, int columns,
                                                          int rows, int regionColumns, int regionRows,
                                                          bool nearEdges) const;
  // The corners moved by whole edges, each a half and then a quarter pixel in or out along its
  // normal, to where patternFit (at the module centres) is best; nullopt when no move improves it.
  std::optional<std::array<ResultPoint, 4>> shiftEdges(const std::array<ResultPoint, 4>& start, int columns,
                                                       int rows, int regionColumns, int regionRows) const;
  // The grid at those corners sampled in the grey picture, each module's centre interpolated
  // between its four nearest pixels and set dark below the level halfway between the outer L's
  // mean and the mean of the timing's light modules, and handed to `accept`. False without a
  // grey picture or where the L is not clearly darker than the timing's light modules.
  bool trySampleGrey(const std::array<ResultPoint, 4>& corners, int columns, int rows,
                     const std::function<bool(const Common::DetectorResult&)>& accept) const;
  // Whether a grey picture of the binary image's size is at hand (its pixels fetched once).
  bool hasGrey() const;
  // The grey level at (x, y) in the binary image's coordinates; nullopt far outside the picture.
  std::optional<float> greyAt(float x, float y) const;
  // The mean grey level of the outer L and dark timing modules, and of the timing's light ones,
  // at the grid's module centres; nullopt where the grid leaves the picture.
  std::optional<std::pair<float, float>> outerLevels(const std::array<ResultPoint, 4>& corners, int columns,
                                                     int rows) const;
  // The corners moved, a pixel, a half and a quarter at a time, while the contrast between those
  // two levels grows; nullopt without a grey picture or where the grid leaves it.
  std::optional<std::array<ResultPoint, 4>> climbGrey(std::array<ResultPoint, 4> corners, int columns,
                                                      int rows) const;
  // Samples the grid at those corners and hands it to `accept`.
  bool trySample(const std::array<ResultPoint, 4>& corners, int columns, int rows,
                 const std::function<bool(const Common::DetectorResult&)>& accept) const;
  std::optional<std::array<ResultPoint, 4>> extremeCorners(
      const std::array<ResultPoint, 4>& cornerPoints) const;

  const BitMatrix* image_;
  const LuminanceSource* grey_ = nullptr;
  int greyOffset_ = 0;
  mutable bool greyChecked_ = false;
  mutable std::span<const std::uint8_t> greyPixels_;
  // Scratch space of the grey sampling.
  mutable std::vector<float> greyPoints_;
  std::optional<Common::Detector::WhiteRectangleDetector> rectangleDetector_;
  // Scratch space of patternFit, kept between its many calls.
  mutable std::vector<float> patternPoints_;
  // Corner refinements the search may still run: each costs about as much as decoding a few
  // dozen grids, and a page of text offers many candidates with a fair L.
  static constexpr int MAX_REFINEMENTS = 16;
  mutable int refinementsLeft_ = MAX_REFINEMENTS;
};

}  // namespace Kodrin::DataMatrix::Internal
