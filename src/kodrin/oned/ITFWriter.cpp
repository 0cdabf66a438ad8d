// ITF encoding: each digit pair interleaves the bars of the first digit with the spaces of the second.
#include "kodrin/oned/ITFWriter.h"

#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"
#include "kodrin/oned/ITFTables.h"

namespace Kodrin::OneD {

using namespace ITFTables;

std::vector<bool> ITFWriter::encode(const std::string& contents) {
  const std::u32string text = toCodePoints(contents);
  const std::size_t length = text.size();
  // The length counts code points, so the even-length and 80-digit limits are checked before
  // checkDigits rejects anything that is not a digit.
  if (length % 2 != 0) throw ArgumentException("The lenght of the input should be even");
  if (length > 80)
    throw ArgumentException("Requested contents should be less than 80 digits long, but got " +
                            std::to_string(length));
  checkDigits(text);

  // The start guard is four narrow modules and the end guard 3 + 1 + 1 = 5, giving 9. Each digit
  // has two wide and three narrow elements, 9 modules. For example, 6 digits need 9 + 54 = 63
  // modules.
  std::vector<bool> result = makeModules(9 + 9 * static_cast<std::int64_t>(length));
  int pos = appendPattern(result, 0, START_PATTERN, true);
  for (std::size_t i = 0; i < length; i += 2) {
    const int one = static_cast<int>(text[i] - U'0');
    const int two = static_cast<int>(text[i + 1] - U'0');
    int encoding[10];
    for (int j = 0; j < 5; j++) {
      // The first digit's widths go to the even positions and the second's to the odd ones. Since
      // the pattern starts dark, the first digit is drawn in bars and the second in spaces.
      encoding[2 * j] = PATTERNS[one][j];
      encoding[2 * j + 1] = PATTERNS[two][j];
    }
    pos += appendPattern(result, pos, encoding, true);
  }
  appendPattern(result, pos, END_PATTERN, true);
  return result;
}

}  // namespace Kodrin::OneD
