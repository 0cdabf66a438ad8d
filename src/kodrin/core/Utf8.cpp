// UTF-8 decoding and encoding. Ill-formed input becomes U+FFFD, one per maximal ill-formed
// subsequence (the Unicode-recommended practice), and the decoder never reads past the end.
#include "kodrin/core/Utf8.h"

namespace Kodrin {

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;
}

std::u32string toCodePoints(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      out += static_cast<char32_t>(b0);
      i++;
      continue;
    }
    int need;
    char32_t cp;
    // The allowed range of the second byte excludes overlong forms, surrogates and > U+10FFFF.
    unsigned char lower = 0x80, upper = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
      cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      cp = b0 & 0x0Fu;
      if (b0 == 0xE0) lower = 0xA0;
      if (b0 == 0xED) upper = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      cp = b0 & 0x07u;
      if (b0 == 0xF0) lower = 0x90;
      if (b0 == 0xF4) upper = 0x8F;
    } else {
      out += REPLACEMENT;
      i++;
      continue;
    }
    i++;
    bool ok = true;
    for (int k = 0; k < need; k++) {
      if (i >= n) {
        ok = false;
        break;
      }
      const auto b = static_cast<unsigned char>(utf8[i]);
      if (b < lower || b > upper) {
        ok = false;  // the offending byte starts the next sequence
        break;
      }
      lower = 0x80;
      upper = 0xBF;
      cp = (cp << 6) | (b & 0x3Fu);
      i++;
    }
    out += ok ? cp : REPLACEMENT;
  }
  return out;
}

void appendUtf8(std::string& out, char32_t cp) {
  // Surrogates and values beyond U+10FFFF have no UTF-8 form.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = REPLACEMENT;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string toUtf8(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (const char32_t cp : cps) appendUtf8(out, cp);
  return out;
}

}  // namespace Kodrin
