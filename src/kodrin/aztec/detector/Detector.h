// The Aztec detector: finds the bull's-eye, reads the orientation marks and the mode message
// round it (corrected with Reed-Solomon), and samples the whole symbol into a square grid.
//
// Failure is an absent result, never an exception: no centre, a bull's-eye of other than 5 or 7
// rings, no orientation within two wrong modules, an uncorrectable mode message or a symbol that
// runs off the image all give std::nullopt.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "kodrin/aztec/AztecDetectorResult.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/ResultPoint.h"

namespace Kodrin::Aztec::Internal {

class Detector {
 public:
  // A point of the image in whole pixels.
  struct Point {
    int X = 0;
    int Y = 0;
    ResultPoint toResultPoint() const { return ResultPoint(static_cast<float>(X), static_cast<float>(Y)); }
    bool operator==(const Point&) const = default;
  };

  // The image must outlive the detector.
  explicit Detector(const BitMatrix& image) noexcept : image_(&image) {}

  std::optional<AztecDetectorResult> detect() { return detect(false); }
  // The symbol whose bull's-eye lies at the image's centre; with isMirror, read as its mirror image.
  std::optional<AztecDetectorResult> detect(bool isMirror);
  // The symbol whose bull's-eye has its centre module at `center` (for centres found by a search
  // of the whole image).
  std::optional<AztecDetectorResult> detectAt(Point center, bool isMirror);
  // As detectAt, finding the bull's-eye by the straight sides of its outermost ring instead of by
  // walking its corners, which blur rounds off: edge points along rays from the centre, one line
  // fitted to each side, the corners where the lines meet. `moduleSize` is a rough guess (within
  // a factor of two) of the module size in pixels.
  std::optional<AztecDetectorResult> detectByRingSides(Point center, float moduleSize, bool isMirror);

  // The orientation patterns of the four corners of the mode-message ring, one per rotation.
  static constexpr std::array<int, 4> EXPECTED_CORNER_BITS = {0xEE0, 0x1DC, 0x83B, 0x707};

  // The rotation (0-3) whose orientation pattern the 12 corner bits of the four sides match with
  // at most two wrong modules; std::nullopt when none does. `sides` hold `length` bits each, the
  // first sample in the most significant bit.
  static std::optional<int> getRotation(const std::array<int, 4>& sides, int length);
  // The data words of a mode message of 7 (compact) or 10 four-bit words after Reed-Solomon
  // correction, joined most significant first; std::nullopt when uncorrectable.
  static std::optional<int> getCorrectedParameterData(std::int64_t parameterData, bool compact);
  // The byte an Aztec rune's 28-bit mode message holds (the message inverted at every other bit
  // from the first), corrected in at most one word; std::nullopt otherwise. A detection that
  // finds a rune reports no layers and the byte as its data blocks.
  static std::optional<int> getRuneValue(std::int64_t parameterData);

 private:
  std::optional<Point> getMatrixCenter() const;
  std::optional<std::array<ResultPoint, 4>> fitRingCorners(Point center, float moduleSize, int rings) const;
  // `refine`: move the grid's corners to where module centres fall mid-module (the ring fit's
  // corners are close to the centre, so small errors there grow across a large symbol).
  std::optional<AztecDetectorResult> finishDetection(std::array<ResultPoint, 4> bullsEyeCorners,
                                                     bool isMirror, bool refine);
  void refineGridCorners(std::array<ResultPoint, 4>& gridCorners) const;
  // Off-centre samples that agree with their module centre, within `radius` modules of the
  // symbol's centre.
  float gridAlignment(const std::array<ResultPoint, 4>& gridCorners, int radius,
                      std::vector<float>& points) const;
  std::optional<std::array<ResultPoint, 4>> getBullsEyeCorners(Point center);
  bool extractParameters(const std::array<ResultPoint, 4>& bullsEyeCorners);
  std::optional<BitMatrix> sampleGrid(const ResultPoint& topLeft, const ResultPoint& topRight,
                                      const ResultPoint& bottomRight, const ResultPoint& bottomLeft) const;
  int sampleLine(const ResultPoint& p1, const ResultPoint& p2, int size) const;
  bool isWhiteOrBlackRectangle(Point p1, Point p2, Point p3, Point p4) const;
  int getColor(Point p1, Point p2) const;
  Point getFirstDifferent(Point init, bool color, int dx, int dy) const;
  int getDimension() const noexcept;
  std::array<ResultPoint, 4> getMatrixCornerPoints(const std::array<ResultPoint, 4>& bullsEyeCorners) const;

  bool isValid(int x, int y) const noexcept;
  bool isValid(const ResultPoint& point) const noexcept;
  // The pixel, light outside the image.
  bool pixel(int x, int y) const noexcept { return isValid(x, y) && image_->get(x, y); }

  const BitMatrix* image_;
  bool compact_ = false;
  int nbLayers_ = 0;
  int nbDataBlocks_ = 0;
  int nbCenterLayers_ = 0;
  int shift_ = 0;
};

}  // namespace Kodrin::Aztec::Internal
