// Code 39 encoding: nine elements per character, wide = 2 narrow, one narrow gap between characters.
#include "kodrin/oned/Code39Writer.h"

#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"
#include "kodrin/oned/Code39Tables.h"

namespace Kodrin::OneD {

using namespace Code39Tables;

namespace {

// The widths of one character: element k from bit 8 - k, 2 modules when set.
void toIntArray(int a, int (&toReturn)[9]) {
  for (int i = 0; i < 9; i++) {
    const int temp = a & (1 << (8 - i));
    toReturn[i] = temp == 0 ? 1 : 2;
  }
}

int patternWidth(const int (&widths)[9]) {
  int sum = 0;
  for (int w : widths) sum += w;
  return sum;
}

}  // namespace

std::vector<bool> Code39Writer::encode(const std::string& contents) {
  const std::u32string text = toCodePoints(contents);
  const std::size_t length = text.size();
  if (length > 80)
    throw ArgumentException("Requested contents should be less than 80 digits long, but got " +
                            std::to_string(length));

  // '*' is the start/stop character: inside the data it would end the symbol early.
  if (text.find(U'*') != std::u32string::npos)
    throw ArgumentException("Requested contents contains a not encodable character: '*'");
  const std::vector<int> indices = alphabetIndices(text, ALPHABET_STRING);
  int widths[9];
  std::int64_t codeWidth = 25 + static_cast<std::int64_t>(length);  // start, stop and the gaps
  for (int index : indices) {
    toIntArray(CHARACTER_ENCODINGS[index], widths);
    codeWidth += patternWidth(widths);
  }

  std::vector<bool> result = makeModules(codeWidth);
  const int narrowWhite[] = {1};
  toIntArray(ASTERISK_ENCODING, widths);
  int pos = appendPattern(result, 0, widths, true);
  pos += appendPattern(result, pos, narrowWhite, false);
  for (int index : indices) {
    toIntArray(CHARACTER_ENCODINGS[index], widths);
    pos += appendPattern(result, pos, widths, true);
    pos += appendPattern(result, pos, narrowWhite, false);
  }
  toIntArray(ASTERISK_ENCODING, widths);
  appendPattern(result, pos, widths, true);
  return result;
}

}  // namespace Kodrin::OneD
