// Guessing the character set of a byte run that announces none.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "kodrin/core/HintMap.h"

namespace Kodrin::Common {

class StringUtils {
 public:
  static constexpr const char* PLATFORM_DEFAULT_ENCODING = "UTF-8";
  static constexpr const char* SHIFT_JIS = "SJIS";
  static constexpr const char* GB2312 = "GB2312";
  static constexpr const char* EUC_JP = "EUC-JP";
  static constexpr const char* UTF8 = "UTF-8";
  static constexpr const char* ISO88591 = "ISO-8859-1";
  // Whether a Shift_JIS reading wins over ISO-8859-1 outright: only when the platform default
  // is itself a Japanese set, which UTF-8 is not.
  static constexpr bool ASSUME_SHIFT_JIS = false;

  // The name of the likeliest of UTF-8, Shift_JIS ("SJIS") and ISO-8859-1 for `bytes`; a string
  // CHARACTER_SET hint is returned unchanged instead. Never empty.
  static std::string guessEncoding(std::span<const std::uint8_t> bytes, const DecodeHints* hints);
};

}  // namespace Kodrin::Common
