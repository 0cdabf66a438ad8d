// Codabar encoding: seven elements per character, wide = 2 narrow, one narrow gap between characters.
#include "kodrin/oned/CodaBarWriter.h"

#include <string_view>

#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"
#include "kodrin/oned/CodaBarTables.h"

namespace Kodrin::OneD {

using namespace CodaBarTables;

namespace {

constexpr char START_END_CHARS[] = {'A', 'B', 'C', 'D'};
constexpr char ALT_START_END_CHARS[] = {'T', 'N', '*', 'E'};
constexpr std::string_view CHARS_WHICH_ARE_TEN_LENGTH_EACH_AFTER_DECODED = "/:+.";
constexpr std::string_view NINE_LENGTH_CHARS = "0123456789-$";

// Only ASCII a-z are folded, so lowercase start/stop letters and aliases are accepted at the ends.
char32_t toUpper(char32_t c) {
  return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c;
}

template <std::size_t N>
bool arrayContains(const char (&array)[N], char32_t key) {
  for (char c : array)
    if (static_cast<char32_t>(c) == key) return true;
  return false;
}

// Code points at or above 0x80 never match, so they cannot be cut down to a char that falls inside
// the set.
bool contains(std::string_view set, char32_t c) {
  return c < 0x80 && set.find(static_cast<char>(c)) != std::string_view::npos;
}

template <std::size_t N>
std::string joined(const char (&array)[N]) {
  std::string s;
  for (std::size_t i = 0; i < N; i++) {
    if (i > 0) s += ", ";
    s += array[i];
  }
  return s;
}

}  // namespace

std::vector<bool> CodaBarWriter::encode(const std::string& contents) {
  std::u32string text = toCodePoints(contents);
  if (text.size() < 2) throw ArgumentException("Codabar should start/end with start/stop symbols");
  const char32_t firstChar = toUpper(text.front());
  const char32_t lastChar = toUpper(text.back());
  const bool startsNormal = arrayContains(START_END_CHARS, firstChar);
  const bool endsNormal = arrayContains(START_END_CHARS, lastChar);
  const bool startsAlt = arrayContains(ALT_START_END_CHARS, firstChar);
  const bool endsAlt = arrayContains(ALT_START_END_CHARS, lastChar);
  // Both ends must come from the same family: "A12B" and "T12N" pass, but "A12E" is refused.
  if (!((startsNormal && endsNormal) || (startsAlt && endsAlt)))
    throw ArgumentException("Codabar should start/end with " + joined(START_END_CHARS) +
                            ", or start/end with " + joined(ALT_START_END_CHARS));

  // Start and stop take 10 modules each; a gap of one module separates neighbouring characters.
  std::int64_t resultLength = 20;
  // Only the inner characters are sized here, because the 20 above already covers start and stop;
  // each inner character is a digit, '-' or '$' (two wide elements, 9 modules) or one of "/:+."
  // (three wide, 10).
  for (std::size_t i = 1; i + 1 < text.size(); i++) {
    const char32_t c = text[i];
    if (contains(NINE_LENGTH_CHARS, c)) {
      resultLength += 9;
    } else if (contains(CHARS_WHICH_ARE_TEN_LENGTH_EACH_AFTER_DECODED, c)) {
      resultLength += 10;
    } else {
      throw ArgumentException(withCharacter("Cannot encode : '", c, "'"));
    }
  }
  // Adds one gap module between each pair of neighbours, for example "A1B" gives 20 + 9 + 2 = 31
  // modules.
  resultLength += static_cast<std::int64_t>(text.size()) - 1;

  std::vector<bool> result = makeModules(resultLength);
  int position = 0;
  for (std::size_t index = 0; index < text.size(); index++) {
    char32_t c = toUpper(text[index]);
    if (index == 0 || index == text.size() - 1) {
      // The aliases T, N, * and E are written as A, B, C and D.
      switch (c) {
        case U'T':
          c = U'A';
          break;
        case U'N':
          c = U'B';
          break;
        case U'*':
          c = U'C';
          break;
        case U'E':
          c = U'D';
          break;
        default:
          break;
      }
    }
    // The find never misses: the inner characters were checked above, and the ends are now A-D.
    const int code = CHARACTER_ENCODINGS[ALPHABET_STRING.find(static_cast<char>(c))];
    bool color = true;
    int counter = 0;
    int bit = 0;
    // A set bit writes its colour twice, because counter goes 0 to 1 before the flip, while a
    // clear bit writes it once; '0' (0x003) gives 1+1+1+1+1+2+2 = 9 modules.
    while (bit < 7) {  // seven elements, bit 6 first, a set bit for a 2-module element
      result[position] = color;
      position++;
      if (((code >> (6 - bit)) & 1) == 0 || counter == 1) {
        color = !color;
        bit++;
        counter = 0;
      } else {
        counter++;
      }
    }
    // The narrow white gap follows every character except the stop, matching the text.size() - 1
    // counted above.
    if (index < text.size() - 1) {
      result[position] = false;
      position++;
    }
  }
  return result;
}

}  // namespace Kodrin::OneD
