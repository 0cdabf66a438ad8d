// AztecResultMetadata: the size of the symbol a result was read from, stored under
// AZTEC_EXTRA_METADATA in every Aztec result.
#pragma once

#include "kodrin/core/Result.h"

namespace Kodrin::Aztec::Internal {

class AztecResultMetadata final : public SymbologyMetadata {
 public:
  AztecResultMetadata(bool compact, int datablocks, int layers) noexcept
      : compact_(compact), datablocks_(datablocks), layers_(layers) {}

  // True for a compact symbol (1-4 layers), false for a full-range one (1-32 layers).
  bool Compact() const noexcept { return compact_; }
  void setCompact(bool value) noexcept { compact_ = value; }
  // The number of data codewords the mode message announces.
  int Datablocks() const noexcept { return datablocks_; }
  void setDatablocks(int value) noexcept { datablocks_ = value; }
  int Layers() const noexcept { return layers_; }
  void setLayers(int value) noexcept { layers_ = value; }

  bool operator==(const AztecResultMetadata& other) const noexcept {
    return compact_ == other.compact_ && datablocks_ == other.datablocks_ && layers_ == other.layers_;
  }

 private:
  bool compact_;
  int datablocks_;
  int layers_;
};

}  // namespace Kodrin::Aztec::Internal
