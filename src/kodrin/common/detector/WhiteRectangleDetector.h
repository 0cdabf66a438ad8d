// Finds the four corners of a dark region surrounded by white, without knowing the symbology:
// a box grows from a starting square until all four of its borders are white, then each corner
// is searched diagonally inward from the box corners.
//
// Failure is an absent value (std::nullopt), never an exception: Create gives nullopt when the
// starting box does not fit in the image, detect when the box reaches an image edge, when no
// border ever met black, or when a corner cannot be found. No pixel outside the image is read.
#pragma once

#include <array>
#include <optional>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/ResultPoint.h"

namespace Kodrin::Common::Detector {

class WhiteRectangleDetector final {
 public:
  // Edge of the default starting box, in pixels.
  static constexpr int INIT_SIZE = 10;
  // Pixels by which centerEdges moves each found corner.
  static constexpr int CORR = 1;

  // A detector with the default starting box around the image centre, or nullopt when that box
  // does not fit (images smaller than 11 x 11 pixels). The image is not copied: it must outlive
  // the detector.
  static std::optional<WhiteRectangleDetector> Create(const BitMatrix& image);
  // A detector whose starting box has half-size initSize / 2 around (x, y), or nullopt when that
  // box does not fit in the image.
  static std::optional<WhiteRectangleDetector> Create(const BitMatrix& image, int initSize, int x, int y);

  // The corners in the order: top-left, bottom-left, top-right, bottom-right (each as adjusted by
  // centerEdges), or nullopt.
  std::optional<std::array<ResultPoint, 4>> detect() const;

 private:
  WhiteRectangleDetector(const BitMatrix& image, int leftInit, int rightInit, int upInit,
                         int downInit) noexcept
      : image_(&image),
        height_(image.Height()),
        width_(image.Width()),
        leftInit_(leftInit),
        rightInit_(rightInit),
        downInit_(downInit),
        upInit_(upInit) {}

  std::optional<ResultPoint> getBlackPointOnSegment(float aX, float aY, float bX, float bY) const;
  std::array<ResultPoint, 4> centerEdges(const ResultPoint& y, const ResultPoint& z, const ResultPoint& x,
                                         const ResultPoint& t) const;
  bool containsBlackPoint(int a, int b, int fixed, bool horizontal) const;
  // False outside the image.
  bool isBlack(int x, int y) const;

  const BitMatrix* image_;
  int height_;
  int width_;
  int leftInit_;
  int rightInit_;
  int downInit_;
  int upInit_;
};

}  // namespace Kodrin::Common::Detector
