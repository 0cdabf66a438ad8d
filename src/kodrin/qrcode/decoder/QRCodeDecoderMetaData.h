// The extra a QR decode attaches when the symbol was read as its mirror image.
#pragma once

#include <span>
#include <utility>

#include "kodrin/core/ResultPoint.h"

namespace Kodrin::QrCode::Internal {

class QRCodeDecoderMetaData {
 public:
  explicit QRCodeDecoderMetaData(bool mirrored) noexcept : mirrored_(mirrored) {}

  bool IsMirrored() const noexcept { return mirrored_; }

  // A mirrored symbol's detector points have bottom-left and top-right exchanged; put them back.
  void applyMirroredCorrection(std::span<ResultPoint> points) const noexcept {
    if (!mirrored_ || points.size() < 3) return;
    std::swap(points[0], points[2]);
  }

 private:
  bool mirrored_;
};

}  // namespace Kodrin::QrCode::Internal
