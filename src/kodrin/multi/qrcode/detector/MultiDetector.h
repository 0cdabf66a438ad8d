// MultiDetector: the QR detector for a page of several symbols: every plausible finder-pattern
// triple is turned into a sampled module grid.
#pragma once

#include <memory>
#include <vector>

#include "kodrin/qrcode/detector/Detector.h"

namespace Kodrin::Multi::QrCode::Internal {

class MultiDetector : public Kodrin::QrCode::Internal::Detector {
 public:
  explicit MultiDetector(const BitMatrix& matrix) : Detector(matrix) {}

  // The grid behind each triple the multi finder keeps, in its order; empty when none. Reads
  // TRY_HARDER, PURE_BARCODE and NEED_RESULT_POINT_CALLBACK.
  std::vector<std::shared_ptr<Common::DetectorResult>> detectMulti(const DecodeHints* hints);
};

}  // namespace Kodrin::Multi::QrCode::Internal
