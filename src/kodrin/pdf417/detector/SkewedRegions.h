// Regions of a grey image whose edges run mostly one way, at an angle away from the image axes:
// where a turned PDF417 symbol would lie. The row search cannot follow rows that climb or fall
// across the image, so such a region is resampled upright and searched as an image of its own.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "kodrin/common/PerspectiveTransform.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/ResultPoint.h"

namespace Kodrin::PDF417::Internal {

// A rectangle turned by `angle`: points at (x, y) of the upright image lie at
// origin + x * (cos angle, sin angle) + y * (-sin angle, cos angle) in the source image.
struct SkewedRegion {
  double angle = 0;  // radians, the direction across the bars (along the symbol's rows)
  double originX = 0;
  double originY = 0;
  int width = 0;  // of the upright image, in pixels
  int height = 0;
  double weight = 0;  // edge strength summed over the region, the strongest first

  ResultPoint toSource(const ResultPoint& p) const;
  // The same area with the upright image turned a quarter on (its x along this one's y).
  SkewedRegion quarterTurned() const;
};

// At most `maxRegions` regions, the strongest first; `minAxisAngle` (degrees) keeps away regions
// whose edges lie that close to the image axes, which the row search reads as they are. An empty
// result for images smaller than a few tiles or sizes that do not match the pixels. With the
// image's black matrix (of the same size), tiles without a black-white transition there are
// passed over unmeasured (and, with a positive `minAxisAngle`, those whose transitions all run
// along one axis).
std::vector<SkewedRegion> findSkewedRegions(std::span<const std::uint8_t> pixels, int width, int height,
                                            int maxRegions, double minAxisAngle,
                                            const BitMatrix* binarized = nullptr);

// The region turned about its centre by the direction its bars still show once resampled
// upright (the first estimate is off by a degree or two on sharp edges).
SkewedRegion refineAngle(std::span<const std::uint8_t> pixels, int width, int height,
                         const SkewedRegion& region);

// A quadrilateral of the source (corners top left, top right, bottom right, bottom left) resampled
// onto an upright rectangle of `width` x `height` pixels inside a border of `margin` pixels (the
// border too follows the quadrilateral's perspective); bilinear, white outside the source.
// `toSource` maps a point of the result back into the source.
struct UprightQuadrilateral {
  std::vector<std::uint8_t> pixels;
  int width = 0;  // with the border
  int height = 0;
  Common::PerspectiveTransform transform{1, 0, 0, 0, 1, 0, 0, 0, 1};  // from the result to the source

  ResultPoint toSource(const ResultPoint& p) const;
};
UprightQuadrilateral resampleQuadrilateral(std::span<const std::uint8_t> pixels, int width, int height,
                                           const std::array<ResultPoint, 4>& corners, int uprightWidth,
                                           int uprightHeight, int margin);

// The region resampled upright (bilinear; outside the source it is white).
std::vector<std::uint8_t> resampleUpright(std::span<const std::uint8_t> pixels, int width, int height,
                                          const SkewedRegion& region);

}  // namespace Kodrin::PDF417::Internal
