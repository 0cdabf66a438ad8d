// Detector: finds MaxiCode symbols in general images by their bull's-eye. The rings give the
// centre and, from their outline, the scale and any affine distortion; the turn of the symbol
// comes from the six orientation clusters around the rings. It hands back candidate module
// grids, which only the decoder's error correction can confirm.
#pragma once

#include <functional>
#include <vector>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/ResultPoint.h"

namespace Kodrin::MaxiCode::Internal {

class Detector {
 public:
  // The bull's-eyes examined per image, strongest first.
  static constexpr int MAX_BULLSEYES = 8;

  struct Candidate {
    BitMatrix bits;      // 30 x 33 modules
    ResultPoint center;  // the bull's-eye centre in the image
  };

  // `image` must outlive the detector.
  explicit Detector(const BitMatrix& image) noexcept : image_(image) {}

  struct Found {
    ResultPoint center;
    float size;  // the width of the rings across, in pixels
  };

  // Hands grids sampled around each bull's-eye found to `accept`, most likely first (a few
  // turns, scales and row pitches per bull's-eye), until it returns true; true then. Scans every
  // row when tryHarder, every other row otherwise. With `closer`, the bull's-eyes whose rings are
  // as narrow as a pixel (too narrow to sample here, but worth a closer look in an interpolated
  // image) are added there, strongest first, with those sampled.
  bool detect(bool tryHarder, const std::function<bool(const Candidate&)>& accept,
              std::vector<Found>* closer = nullptr) const;

 private:
  const BitMatrix& image_;
};

}  // namespace Kodrin::MaxiCode::Internal
