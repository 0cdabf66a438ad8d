// The older rectangle detector: walks outward from the image centre in each direction until the
// black region ends, narrowing the search box as each edge is found. Suits a symbol that roughly
// fills and is centred in the image.
//
// Failure is an absent value (std::nullopt), never an exception; no pixel outside the image is read.
#pragma once

#include <array>
#include <optional>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/ResultPoint.h"

namespace Kodrin::Common::Detector {

class MonochromeRectangleDetector final {
 public:
  static constexpr int MAX_MODULES = 32;

  // The image is not copied: it must outlive the detector.
  explicit MonochromeRectangleDetector(const BitMatrix& image) noexcept : image_(&image) {}

  // The extreme points of the region: top, left, right, bottom (in that order), or nullopt when
  // one of the corner searches fails.
  std::optional<std::array<ResultPoint, 4>> detect() const;

 private:
  struct Range {
    int start;
    int end;
  };

  std::optional<ResultPoint> findCornerFromCenter(int centerX, int deltaX, int left, int right, int centerY,
                                                  int deltaY, int top, int bottom, int maxWhiteRun) const;
  std::optional<Range> blackWhiteRange(int fixedDimension, int maxWhiteRun, int minDim, int maxDim,
                                       bool horizontal) const;
  // False outside the image.
  bool isBlack(int x, int y) const;

  const BitMatrix* image_;
};

}  // namespace Kodrin::Common::Detector
