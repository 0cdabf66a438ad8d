// One half of an RSS-14 symbol (outside character, finder, inside character) with the number of
// rows on which it was read.
#pragma once

#include "kodrin/oned/rss/DataCharacter.h"
#include "kodrin/oned/rss/FinderPattern.h"

namespace Kodrin::OneD::RSS {

class Pair : public DataCharacter {
 public:
  Pair(int value, int checksumPortion, const RSS::FinderPattern& finderPattern) noexcept
      : DataCharacter(value, checksumPortion), finderPattern_(finderPattern) {}

  const RSS::FinderPattern& FinderPattern() const noexcept { return finderPattern_; }
  int Count() const noexcept { return count_; }
  void incrementCount() noexcept { ++count_; }

 private:
  RSS::FinderPattern finderPattern_;
  int count_ = 1;
};

}  // namespace Kodrin::OneD::RSS
