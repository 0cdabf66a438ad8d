// MSI encoding: a digit is four bits, most significant first; a 0 bit is a narrow bar and a wide
// space, a 1 bit a wide bar and a narrow space.
#include "kodrin/oned/MSIWriter.h"

#include "kodrin/core/Utf8.h"

namespace Kodrin::OneD {

namespace {

constexpr int startWidths[] = {2, 1};
constexpr int endWidths[] = {1, 2, 1};
// Bar and space of a 0 bit and of a 1 bit.
constexpr int numberWidths[2][2] = {{1, 2}, {2, 1}};

}  // namespace

std::vector<bool> MSIWriter::encode(const std::string& contents) {
  const std::vector<int> digits = alphabetIndices(toCodePoints(contents), "0123456789");

  std::vector<bool> result = makeModules(3 + 12 * static_cast<std::int64_t>(digits.size()) + 4);
  int pos = appendPattern(result, 0, startWidths, true);
  for (int digit : digits) {
    for (int bit = 3; bit >= 0; bit--)
      pos += appendPattern(result, pos, numberWidths[(digit >> bit) & 1], true);
  }
  appendPattern(result, pos, endWidths, true);
  return result;
}

}  // namespace Kodrin::OneD
