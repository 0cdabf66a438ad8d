// The shared frame of the linear writers: validation, quiet zone and scaling into a BitMatrix.
#include "kodrin/oned/OneDimensionalCodeWriter.h"

#include <algorithm>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"
#include "kodrin/writer/WriterHints.h"

namespace Kodrin::OneD {

// Checks run in a fixed order (wrong format, empty contents, negative size), then the margin is
// read, then the concrete writer encodes. Any error from marginFromHints therefore comes before
// any error about the contents.
BitMatrix OneDimensionalCodeWriter::encode(const std::string& contents, BarcodeFormat format, int width,
                                           int height, const EncodeHints* hints) {
  if (format_ && format != *format_)
    throw ArgumentException(std::string("Can only encode ") + formatName_ + ", but got " + toString(format));
  if (contents.empty()) throw ArgumentException("Found empty contents");
  if (width < 0 || height < 0)
    throw ArgumentException("Negative size is not allowed. Input: " + std::to_string(width) + "x" +
                            std::to_string(height));
  const int sidesMargin = marginFromHints(hints, DefaultMargin());
  const std::vector<bool> code = encode(contents);
  return renderResult(code, width, height, sidesMargin);
}

BitMatrix OneDimensionalCodeWriter::renderResult(const std::vector<bool>& code, int width, int height,
                                                 int sidesMargin) {
  // 64-bit arithmetic: a margin near INT_MAX must be refused by the size cap, not wrap around.
  const std::int64_t inputWidth = static_cast<std::int64_t>(code.size());
  // Symbol plus quiet zone, never below 1, so the division that gives `multiple` cannot divide by
  // zero.
  const std::int64_t fullWidth = std::max<std::int64_t>(inputWidth + sidesMargin, 1);
  const std::int64_t outputWidth = std::max<std::int64_t>(width, fullWidth);
  const std::int64_t outputHeight = std::max(1, height);
  checkedSize(outputWidth, outputHeight, 1, "Barcode size");

  // Whole-pixel scale, with the leftover pixels split evenly to centre the symbol. For example, 67
  // modules with margin 10 give fullWidth 77; at width 200 that makes multiple 2 and leftPadding
  // (200 - 134) / 2 = 33.
  const int multiple = static_cast<int>(outputWidth / fullWidth);
  const int leftPadding = static_cast<int>((outputWidth - inputWidth * multiple) / 2);
  BitMatrix output(static_cast<int>(outputWidth), static_cast<int>(outputHeight));
  // One region per bar rather than per module: the matrix sets whole words at a time.
  const int n = static_cast<int>(inputWidth);
  // Walks the runs of dark modules and skips light ones; each run's end is found before its region
  // is set.
  for (int i = 0; i < n;) {
    if (!code[i]) {
      ++i;
      continue;
    }
    int end = i + 1;
    while (end < n && code[end]) ++end;
    output.setRegion(leftPadding + i * multiple, 0, (end - i) * multiple, static_cast<int>(outputHeight));
    i = end;
  }
  return output;
}

// The bounds test is written as pos > size - len so that pos + len cannot overflow. Runs before a
// failing one are already written when the exception leaves.
int OneDimensionalCodeWriter::appendPattern(std::vector<bool>& target, int pos, std::span<const int> pattern,
                                            bool startColor) {
  bool color = startColor;
  int numAdded = 0;
  for (int len : pattern) {
    if (pos < 0 || len < 0 || static_cast<std::size_t>(len) > target.size() ||
        static_cast<std::size_t>(pos) > target.size() - static_cast<std::size_t>(len))
      throw IndexOutOfRangeException();
    std::fill_n(target.begin() + pos, len, color);
    pos += len;
    numAdded += len;
    color = !color;
  }
  return numAdded;
}

// Example: "123" gives oddsum 3 + 1 = 4 and evensum 2, so checksum 14 and digit (10 - 4) % 10 = 6,
// returning "1236".
std::string OneDimensionalCodeWriter::CalculateChecksumDigitModulo10(const std::string& contents) {
  int oddsum = 0;   // digits at odd distance from the right end, weight 3
  int evensum = 0;  // weight 1
  const int length = static_cast<int>(contents.size());
  for (int i = length - 1; i >= 0; i -= 2) oddsum += contents[i] - '0';
  for (int i = length - 2; i >= 0; i -= 2) evensum += contents[i] - '0';
  const int checksum = oddsum * 3 + evensum;
  // The extra + 10 and % 10 keep the digit within 0..9 even when a non-digit character makes the
  // checksum negative.
  const int digit = ((10 - checksum % 10) % 10 + 10) % 10;
  return contents + static_cast<char>('0' + digit);
}

// checkedSize refuses a count above the cap before any memory is allocated.
std::vector<bool> OneDimensionalCodeWriter::makeModules(std::int64_t count) {
  return std::vector<bool>(checkedSize(count, 1, 1, "Barcode width"), false);
}

std::vector<int> OneDimensionalCodeWriter::alphabetIndices(std::u32string_view text,
                                                           std::string_view alphabet) {
  std::vector<int> indices;
  indices.reserve(text.size());
  for (char32_t c : text) {
    // Code points of 0x80 and above are never looked up. Narrowing them to char could otherwise
    // alias an ASCII letter of the alphabet.
    const std::size_t index = c < 0x80 ? alphabet.find(static_cast<char>(c)) : std::string_view::npos;
    if (index == std::string_view::npos)
      throw ArgumentException(
          withCharacter("Requested contents contains a not encodable character: '", c, "'"));
    indices.push_back(static_cast<int>(index));
  }
  return indices;
}

void OneDimensionalCodeWriter::checkDigits(std::u32string_view text) {
  for (char32_t c : text)
    if (c < U'0' || c > U'9')
      throw ArgumentException(
          withCharacter("Requested contents should only contain digits, but got '", c, "'"));
}

// The prefix is taken by value, so the character is appended to that copy before the suffix is
// added.
std::string OneDimensionalCodeWriter::withCharacter(std::string prefix, char32_t c, const char* suffix) {
  appendUtf8(prefix, c);
  return prefix + suffix;
}

}  // namespace Kodrin::OneD
