// UTF-8 helpers: round trips, replacement of ill-formed input and truncated sequences.
#include <gtest/gtest.h>

#include <string>

#include "kodrin/core/Utf8.h"

using namespace Kodrin;

TEST(Utf8, RoundTripsEveryEncodingLength) {
  const std::u32string cps = {U'A',   0x7F,   0x80,   0xE9,    0x7FF,   0x800,
                              0x20AC, 0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
  const std::string utf8 = toUtf8(cps);
  EXPECT_EQ(utf8.substr(0, 1), "A");
  EXPECT_EQ(toUtf8(U"\u20AC"), "\xE2\x82\xAC");
  EXPECT_EQ(toUtf8(U"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(toCodePoints(utf8), cps);
  EXPECT_EQ(toCodePoints(""), U"");
  EXPECT_EQ(toCodePoints(std::string("a\0b", 3)), std::u32string(U"a\0b", 3));
}

TEST(Utf8, IllFormedInputBecomesReplacementCharacters) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  const Case cases[] = {
      {"\x80", U"\uFFFD"},                                // lone continuation byte
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong '/', C0 never starts a sequence
      {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xF5\x80", U"\uFFFD\uFFFD"},
      {"\xFF"
       "A",
       U"\uFFFDA"},
      {"\xE2\x82"
       "A",
       U"\uFFFDA"},             // truncated sequence: one replacement, A kept
      {"\xE2\x82", U"\uFFFD"},  // truncated at the very end
      {"\xF0\x9F\x98", U"\uFFFD"},
      {"\xC3", U"\uFFFD"},
      {"a\xC3\xA9\xC3", U"a\u00E9\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(toCodePoints(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(Utf8, UnencodableCodePointsBecomeReplacementCharacters) {
  std::string out;
  appendUtf8(out, 0xD800);
  appendUtf8(out, 0x110000);
  appendUtf8(out, 0xFFFFFFFF);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}
