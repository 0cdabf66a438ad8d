// The payload bits of an RSS Expanded symbol.
#include "kodrin/oned/rss/expanded/BitArrayBuilder.h"

#include "kodrin/core/Errors.h"

namespace Kodrin::OneD::RSS::Expanded {

BitArray BitArrayBuilder::buildBitArray(const std::vector<ExpandedPair>& pairs) {
  if (pairs.empty() || !pairs.front().RightChar())
    throw ArgumentException("the first pair has no right character");
  // Counted from the characters present: a pair inside a stacked combination may lack its right
  // character too, not only the last one.
  int charNumber = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i > 0) ++charNumber;
    if (pairs[i].RightChar()) ++charNumber;
  }
  BitArray binary(12 * charNumber);
  int accPos = 0;
  auto append = [&](int value) {
    for (int i = 11; i >= 0; --i) {
      if ((value >> i) & 1) binary.set(accPos);
      ++accPos;
    }
  };
  append(pairs.front().RightChar()->Value());
  for (std::size_t i = 1; i < pairs.size(); ++i) {
    append(pairs[i].LeftChar().Value());
    if (pairs[i].RightChar()) append(pairs[i].RightChar()->Value());
  }
  return binary;
}

}  // namespace Kodrin::OneD::RSS::Expanded
