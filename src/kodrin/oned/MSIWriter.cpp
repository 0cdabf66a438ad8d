// MSI encoding: a digit is four bits, most significant first; a 0 bit is a narrow bar and a wide
// space, a 1 bit a wide bar and a narrow space.
#include "kodrin/oned/MSIWriter.h"

#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"

namespace Kodrin::OneD {

namespace {

constexpr int startWidths[] = {2, 1};
constexpr int endWidths[] = {1, 2, 1};
// Bar and space of a 0 bit and of a 1 bit.
constexpr int numberWidths[2][2] = {{1, 2}, {2, 1}};

}  // namespace

BitMatrix MSIWriter::encode(const std::string& contents, BarcodeFormat format, int width, int height,
                            const EncodeHints* hints) {
  checkFormat(format, BarcodeFormat::MSI, "MSI");
  return OneDimensionalCodeWriter::encode(contents, format, width, height, hints);
}

std::vector<bool> MSIWriter::encode(const std::string& contents) {
  const std::u32string text = toCodePoints(contents);
  for (char32_t c : text) {
    if (c < U'0' || c > U'9') {
      std::string message = "Requested contents contains a not encodable character: '";
      appendUtf8(message, c);
      throw ArgumentException(message + "'");
    }
  }

  std::vector<bool> result = makeModules(3 + 12 * static_cast<std::int64_t>(text.size()) + 4);
  int pos = appendPattern(result, 0, startWidths, true);
  for (char32_t c : text) {
    const int digit = static_cast<int>(c - U'0');
    for (int bit = 3; bit >= 0; bit--) pos += appendPattern(result, pos, numberWidths[(digit >> bit) & 1], true);
  }
  appendPattern(result, pos, endWidths, true);
  return result;
}

}  // namespace Kodrin::OneD
