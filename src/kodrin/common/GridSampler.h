// Reading a symbol's module grid out of an image through a perspective transform.
//
// Failure is an absent grid (std::nullopt), never an exception: a sampler returns nullopt for a
// non-positive dimension, for a grid larger than the library's element cap (MAX_ELEMENTS modules),
// for a row whose end points fall more than a pixel outside the image, and for any module centre
// that lands outside the image (NaN and infinite coordinates included). No pixel outside the image
// is ever read. Detectors report such a failure as "no barcode found".
#pragma once

#include <memory>
#include <optional>
#include <span>

#include "kodrin/common/PerspectiveTransform.h"
#include "kodrin/core/BitMatrix.h"

namespace Kodrin::Common {

class GridSampler {
 public:
  virtual ~GridSampler() = default;

  // Samples a dimensionX x dimensionY grid; the "To" points are positions in the grid (in module
  // units), the "From" points the image positions they correspond to.
  virtual std::optional<BitMatrix> sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY,
                                              float p1ToX, float p1ToY, float p2ToX, float p2ToY, float p3ToX,
                                              float p3ToY, float p4ToX, float p4ToY, float p1FromX,
                                              float p1FromY, float p2FromX, float p2FromY, float p3FromX,
                                              float p3FromY, float p4FromX, float p4FromY) const = 0;
  // Samples with a transform that maps grid coordinates to image coordinates.
  virtual std::optional<BitMatrix> sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY,
                                              const PerspectiveTransform& transform) const = 0;

  // The process-wide sampler, a DefaultGridSampler until replaced. Reading and replacing it is
  // thread-safe; a detection that already holds the old sampler keeps it alive until it is done.
  static std::shared_ptr<GridSampler> Instance();
  // Replaces the process-wide sampler. ArgumentException (no message) for a null sampler, which
  // leaves the current one in place.
  static void setGridSampler(std::shared_ptr<GridSampler> newGridSampler);

 protected:
  // Transformed row end points may land just outside the image through rounding: a point whose
  // truncated coordinate is -1 or the width (height) is pulled onto the edge, walking in from
  // both ends while points needed nudging. False when an examined point is further out (or NaN).
  // Points are interleaved x, y pairs; a trailing odd element is ignored.
  static bool checkAndNudgePoints(const BitMatrix& image, std::span<float> points) noexcept;
};

}  // namespace Kodrin::Common
