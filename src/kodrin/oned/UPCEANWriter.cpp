// Input checks shared by the EAN writers.
#include "kodrin/oned/UPCEANWriter.h"

#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"

namespace Kodrin::OneD {

std::string UPCEANWriter::digitsOfLength(const std::string& contents, std::size_t shortLength,
                                         std::size_t longLength, const char* lengthMessage) {
  const std::u32string text = toCodePoints(contents);
  if (text.size() != shortLength && text.size() != longLength)
    throw ArgumentException(lengthMessage + std::to_string(text.size()));
  checkDigits(text);
  return std::string(text.begin(), text.end());  // ASCII digits only
}

}  // namespace Kodrin::OneD
