// The width-to-value combinatorics of the RSS family (ISO/IEC 24724).
#pragma once

#include <span>

namespace Kodrin::OneD::RSS {

class RSSUtils {
 public:
  // The value of a character part from its element widths: the rank of these widths among all
  // width sets with the same sum and element count whose widest element is at most maxWidth
  // (and, with noNarrow, that have at least one element of width 1).
  static int getRSSvalue(std::span<const int> widths, int maxWidth, bool noNarrow);
  // The binomial coefficient n over r.
  static int combins(int n, int r);
};

}  // namespace Kodrin::OneD::RSS
