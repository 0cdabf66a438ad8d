// BitArrayBuilder: the payload bits of an RSS Expanded symbol, twelve per data character after
// the check character.
#pragma once

#include <vector>

#include "kodrin/core/BitArray.h"
#include "kodrin/oned/rss/expanded/ExpandedPair.h"

namespace Kodrin::OneD::RSS::Expanded {

class BitArrayBuilder {
 public:
  // The first pair's right character, then every later character in order, 12 bits each, most
  // significant first. A pair without a right character contributes its left one alone, so the
  // size always matches the characters present. ArgumentException for pairs with no payload
  // character (the first pair must have its right character).
  static BitArray buildBitArray(const std::vector<ExpandedPair>& pairs);
};

}  // namespace Kodrin::OneD::RSS::Expanded
