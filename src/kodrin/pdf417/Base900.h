// Base900: the arbitrary-precision conversions of numeric compaction, between decimal digit
// texts and base-900 codeword values.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Kodrin::PDF417::Internal {

// The decimal text of the number whose base-900 digits (most significant first, each 0..899)
// are `values`; "0" for no digits or a zero value.
std::string base900ToDecimal(std::span<const int> values);

// The base-900 digits, most significant first, of the number written by `digits` (only '0'..'9';
// leading zeros are value, not digits, so "1" + digits keeps them); empty for zero.
std::vector<int> decimalToBase900(std::string_view digits);

}  // namespace Kodrin::PDF417::Internal
