// UPC-A: the check digit is completed when missing and the twelve digits go to the EAN-13 writer
// behind a leading 0.
#include "kodrin/oned/UPCAWriter.h"

#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"

namespace Kodrin::OneD {

namespace {

// Eleven characters get their check digit; twelve stay as they are.
std::string preencode(const std::string& contents) {
  const std::u32string text = toCodePoints(contents);
  if (text.size() == 11) {
    int sum = 0;
    bool digitsOnly = true;
    for (std::size_t i = 0; i < 11; i++) {
      if (text[i] < U'0' || text[i] > U'9') digitsOnly = false;
      sum += static_cast<int>(text[i] - U'0') * (i % 2 == 0 ? 3 : 1);
    }
    // With a non-digit the EAN-13 writer refuses the text, naming that character; the appended
    // digit is then never looked at.
    const int check = digitsOnly ? (1000 - sum) % 10 : 0;
    return contents + static_cast<char>('0' + check);
  }
  if (text.size() != 12)
    throw ArgumentException("Requested contents should be 11 or 12 digits long, but got " +
                            std::to_string(text.size()));
  return contents;
}

}  // namespace

BitMatrix UPCAWriter::encode(const std::string& contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) {
  if (format != BarcodeFormat::UPC_A)
    throw ArgumentException("Can only encode UPC-A, but got " + toString(format));
  // UPC-A is EAN-13 with a leading 0.
  return subWriter.encode("0" + preencode(contents), BarcodeFormat::EAN_13, width, height, hints);
}

}  // namespace Kodrin::OneD
