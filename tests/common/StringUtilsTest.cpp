// Character-set guessing for byte runs that announce none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kodrin/common/StringUtils.h"

namespace Kodrin::Common {
namespace {

using Bytes = std::vector<std::uint8_t>;

// guessEncoding takes a byte run and an optional hints pointer; nullptr means no hint.
TEST(StringUtilsTest, GuessEncodingCases) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* expected;
  };
  // For example, an empty run gives SJIS and plain ASCII gives ISO-8859-1; a lone 0x80 gives
  // UTF-8, the same value as PLATFORM_DEFAULT_ENCODING below.
  const Case cases[] = {
      {"empty: every candidate survives, no ISO symbols", {}, "SJIS"},
      {"plain ASCII", {'H', 'e', 'l', 'l', 'o'}, "ISO-8859-1"},
      {"UTF-8 e-acute", {0xC3, 0xA9}, "UTF-8"},
      {"UTF-8 three- and four-byte characters", {0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}, "UTF-8"},
      {"BOM before ASCII", {0xEF, 0xBB, 0xBF, 'A'}, "UTF-8"},
      {"lone E9: UTF-8 and Shift_JIS left open", {0xE9}, "ISO-8859-1"},
      {"Latin-1 word", {'c', 'a', 'f', 0xE9, ' ', 'c', 'r', 0xE8, 'm', 'e'}, "ISO-8859-1"},
      {"three half-width katakana", {0xB1, 0xB2, 0xB3}, "SJIS"},
      {"two half-width katakana",
       {0xB1, 0xB2, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i',
        'j',  'k',  'l', 'm', 'n', 'o', 'p', 'q', 'r', 's'},
       "SJIS"},
      {"three Kanji", {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}, "SJIS"},
      {"one Kanji among ASCII (also valid Latin-1? no: 0x93 is a C1 control)",
       {'a', 0x93, 0xFA, 'b'},
       "SJIS"},
      {"Latin-1 symbols outweigh: many in a short run", {0xA9, 'a', 'b', 'c'}, "SJIS"},
      {"Latin-1 symbols rare", {0xA9, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}, "ISO-8859-1"},
      {"0x80 fits none of the three", {0x80}, "UTF-8"},
      {"UTF-8 cut short inside a Shift_JIS-valid run", {0xE3, 0x81}, "SJIS"},
  };
  // Each case reports its own label when it fails, so one broken expectation does not hide the
  // others.
  for (const Case& c : cases) EXPECT_EQ(StringUtils::guessEncoding(c.bytes, nullptr), c.expected) << c.what;
}

TEST(StringUtilsTest, CharacterSetHintWinsWhenItIsAString) {
  const Bytes utf8{0xC3, 0xA9};
  DecodeHints hints;
  EXPECT_EQ(StringUtils::guessEncoding(utf8, &hints), "UTF-8") << "no hint";
  // A string-valued CHARACTER_SET hint is returned as it is, even for valid UTF-8 input and even
  // for an empty run.
  hints.set(DecodeHintType::CHARACTER_SET, std::string("windows-1252"));
  EXPECT_EQ(StringUtils::guessEncoding(utf8, &hints), "windows-1252");
  EXPECT_EQ(StringUtils::guessEncoding(Bytes{}, &hints), "windows-1252");
  // The same key holding an int is not treated as a hint, so guessing from the bytes resumes.
  hints.set(DecodeHintType::CHARACTER_SET, 1252);
  EXPECT_EQ(StringUtils::guessEncoding(utf8, &hints), "UTF-8") << "a non-string value is no hint";
}

TEST(StringUtilsTest, Constants) {
  // These names are the exact strings guessEncoding returns in the cases above, so callers can
  // compare results against them.
  EXPECT_STREQ(StringUtils::PLATFORM_DEFAULT_ENCODING, "UTF-8");
  EXPECT_STREQ(StringUtils::SHIFT_JIS, "SJIS");
  EXPECT_STREQ(StringUtils::GB2312, "GB2312");
  EXPECT_STREQ(StringUtils::EUC_JP, "EUC-JP");
  EXPECT_STREQ(StringUtils::ISO88591, "ISO-8859-1");
  // ASSUME_SHIFT_JIS is fixed to false.
  EXPECT_FALSE(StringUtils::ASSUME_SHIFT_JIS);
}

}  // namespace
}  // namespace Kodrin::Common
