// What the Aztec detector hands to the decoder: the sampled grid, the symbol's corners and the
// three values of the mode message the decoder needs (compact or full range, layers, data words).
#pragma once

#include <memory>
#include <vector>

#include "kodrin/common/DetectorResult.h"

namespace Kodrin::Aztec::Internal {

class AztecDetectorResult final : public Common::DetectorResult {
 public:
  AztecDetectorResult(std::shared_ptr<BitMatrix> bits, std::vector<ResultPoint> points, bool compact,
                      int nbDatablocks, int nbLayers)
      : DetectorResult(std::move(bits), std::move(points)),
        compact_(compact),
        nbDatablocks_(nbDatablocks),
        nbLayers_(nbLayers) {}

  bool isCompact() const noexcept { return compact_; }
  int NbDatablocks() const noexcept { return nbDatablocks_; }
  int NbLayers() const noexcept { return nbLayers_; }

 private:
  bool compact_;
  int nbDatablocks_;
  int nbLayers_;
};

}  // namespace Kodrin::Aztec::Internal
