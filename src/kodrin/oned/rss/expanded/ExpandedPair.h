// One pair of an RSS Expanded symbol: a left data character, a finder and (except perhaps in
// the last pair) a right data character.
#pragma once

#include <optional>

#include "kodrin/oned/rss/DataCharacter.h"
#include "kodrin/oned/rss/FinderPattern.h"

namespace Kodrin::OneD::RSS::Expanded {

class ExpandedPair {
 public:
  ExpandedPair(DataCharacter leftChar, std::optional<DataCharacter> rightChar,
               RSS::FinderPattern finderPattern, bool mayBeLast) noexcept
      : leftChar_(leftChar), rightChar_(rightChar), finderPattern_(finderPattern), mayBeLast_(mayBeLast) {}

  const DataCharacter& LeftChar() const noexcept { return leftChar_; }
  const std::optional<DataCharacter>& RightChar() const noexcept { return rightChar_; }
  const RSS::FinderPattern& FinderPattern() const noexcept { return finderPattern_; }
  bool MayBeLast() const noexcept { return mayBeLast_; }
  // A pair without its right character ends the symbol.
  bool MustBeLast() const noexcept { return !rightChar_.has_value(); }

  bool operator==(const ExpandedPair& other) const noexcept {
    return leftChar_ == other.leftChar_ && rightChar_ == other.rightChar_ &&
           finderPattern_ == other.finderPattern_;
  }

 private:
  DataCharacter leftChar_;
  std::optional<DataCharacter> rightChar_;
  RSS::FinderPattern finderPattern_;
  bool mayBeLast_;
};

}  // namespace Kodrin::OneD::RSS::Expanded
