// The width-to-value computation of ISO/IEC 24724 (annex "RSS widths to value").
#include "kodrin/oned/rss/RSSUtils.h"

#include <cstdint>

namespace Kodrin::OneD::RSS {

int RSSUtils::getRSSvalue(std::span<const int> widths, int maxWidth, bool noNarrow) {
  int n = 0;
  for (int width : widths) n += width;
  const int elements = static_cast<int>(widths.size());
  int val = 0;
  std::uint32_t narrowMask = 0;  // one bit per element tried at width 1
  for (int bar = 0; bar < elements - 1; ++bar) {
    int elmWidth = 1;
    narrowMask |= 1u << bar;
    for (; elmWidth < widths[static_cast<std::size_t>(bar)]; ++elmWidth, narrowMask &= ~(1u << bar)) {
      // The width sets that give this element elmWidth and spread the rest freely ...
      int subVal = combins(n - elmWidth - 1, elements - bar - 2);
      // ... less those without a narrow element, where one is required ...
      if (noNarrow && narrowMask == 0 && n - elmWidth - (elements - bar - 1) >= elements - bar - 1)
        subVal -= combins(n - elmWidth - (elements - bar), elements - bar - 2);
      // ... less those in which some later element would be wider than maxWidth.
      if (elements - bar - 1 > 1) {
        int lessVal = 0;
        for (int mxwElement = n - elmWidth - (elements - bar - 2); mxwElement > maxWidth; --mxwElement)
          lessVal += combins(n - elmWidth - mxwElement - 1, elements - bar - 3);
        subVal -= lessVal * (elements - 1 - bar);
      } else if (n - elmWidth > maxWidth) {
        --subVal;
      }
      val += subVal;
    }
    n -= elmWidth;
  }
  return val;
}

int RSSUtils::combins(int n, int r) {
  int maxDenom;
  int minDenom;
  if (n - r > r) {
    minDenom = r;
    maxDenom = n - r;
  } else {
    minDenom = n - r;
    maxDenom = r;
  }
  // Multiply by the larger factors and divide by the smaller ones as we go, so the partial
  // products stay small (each partial quotient is itself a binomial coefficient).
  int val = 1;
  int j = 1;
  for (int i = n; i > maxDenom; --i) {
    val *= i;
    if (j <= minDenom) {
      val /= j;
      ++j;
    }
  }
  while (j <= minDenom) {
    val /= j;
    ++j;
  }
  return val;
}

}  // namespace Kodrin::OneD::RSS
