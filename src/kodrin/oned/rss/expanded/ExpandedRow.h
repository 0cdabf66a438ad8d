// The pairs read on one image row, kept so that the rows of a stacked symbol can be joined.
#pragma once

#include <vector>

#include "kodrin/oned/rss/expanded/ExpandedPair.h"

namespace Kodrin::OneD::RSS::Expanded {

class ExpandedRow {
 public:
  ExpandedRow(std::vector<ExpandedPair> pairs, int rowNumber, bool wasReversed)
      : pairs_(std::move(pairs)), rowNumber_(rowNumber), wasReversed_(wasReversed) {}

  const std::vector<ExpandedPair>& Pairs() const noexcept { return pairs_; }
  int RowNumber() const noexcept { return rowNumber_; }
  bool IsReversed() const noexcept { return wasReversed_; }
  bool IsEquivalent(const std::vector<ExpandedPair>& otherPairs) const { return pairs_ == otherPairs; }

 private:
  std::vector<ExpandedPair> pairs_;
  int rowNumber_;
  bool wasReversed_;
};

}  // namespace Kodrin::OneD::RSS::Expanded
