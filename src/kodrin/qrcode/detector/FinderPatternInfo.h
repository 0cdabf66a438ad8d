// The three finder patterns of one symbol, ordered bottom-left, top-left, top-right.
#pragma once

#include <array>

#include "kodrin/qrcode/detector/FinderPattern.h"

namespace Kodrin::QrCode::Internal {

class FinderPatternInfo {
 public:
  // patternCenters[0] is bottom-left, [1] top-left, [2] top-right.
  explicit FinderPatternInfo(const std::array<FinderPattern, 3>& patternCenters)
      : bottomLeft_(patternCenters[0]), topLeft_(patternCenters[1]), topRight_(patternCenters[2]) {}

  const FinderPattern& BottomLeft() const noexcept { return bottomLeft_; }
  const FinderPattern& TopLeft() const noexcept { return topLeft_; }
  const FinderPattern& TopRight() const noexcept { return topRight_; }

 private:
  FinderPattern bottomLeft_;
  FinderPattern topLeft_;
  FinderPattern topRight_;
};

}  // namespace Kodrin::QrCode::Internal
