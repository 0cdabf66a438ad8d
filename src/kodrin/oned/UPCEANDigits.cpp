// Input checks shared by the EAN writers.
#include "kodrin/oned/UPCEANDigits.h"

#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"

namespace Kodrin::OneD::UPCEANDigits {

std::string requireDigits(const std::string& contents, std::size_t shortLength, std::size_t longLength,
                          const char* lengthMessage) {
  // Lengths count code points, not bytes, so a two-byte character such as 'é' counts once in the
  // length and in the message.
  const std::u32string text = toCodePoints(contents);
  if (text.size() != shortLength && text.size() != longLength)
    throw ArgumentException(lengthMessage + std::to_string(text.size()));
  std::string digits;
  digits.reserve(text.size());
  for (char32_t c : text) {
    // The length is checked first, so "12a" against lengths 11 or 12 reports its length 3, not the
    // 'a'.
    if (c < U'0' || c > U'9') {
      std::string message = "Requested contents should only contain digits, but got '";
      appendUtf8(message, c);
      throw ArgumentException(message + "'");
    }
    // c is '0'..'9' here, so narrowing it to char keeps its value.
    digits += static_cast<char>(c);
  }
  return digits;
}

}  // namespace Kodrin::OneD::UPCEANDigits
