// UTF-8 <-> code points. Text crosses every interface as UTF-8; modules that work character by
// character decode once with these helpers.
#pragma once

#include <string>
#include <string_view>

namespace Kodrin {

// Invalid sequences decode to U+FFFD.
std::u32string toCodePoints(std::string_view utf8);
void appendUtf8(std::string& out, char32_t cp);
std::string toUtf8(std::u32string_view cps);

}  // namespace Kodrin
