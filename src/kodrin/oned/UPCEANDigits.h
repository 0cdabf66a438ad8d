// The input checks the EAN writers share: a length out of two and digits only.
#pragma once

#include <string>

namespace Kodrin::OneD::UPCEANDigits {

// `contents` as ASCII digits when it has `shortLength` or `longLength` characters, all '0'..'9'.
// Else ArgumentException: `lengthMessage` + the length, or "Requested contents should only contain
// digits, but got '<c>'" naming the first other character.
std::string requireDigits(const std::string& contents, std::size_t shortLength, std::size_t longLength,
                          const char* lengthMessage);

}  // namespace Kodrin::OneD::UPCEANDigits
