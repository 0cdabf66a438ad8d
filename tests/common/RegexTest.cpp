// The PCRE2 wrapper behind the content parsers.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kodrin/common/Regex.h"
#include "kodrin/core/Errors.h"

using Kodrin::Common::Regex;

TEST(RegexTest, AnchorsGroupsAndCase) {
  Regex whole(R"(\A(?:\d+)\z)");
  EXPECT_TRUE(whole.isMatch("0123"));
  EXPECT_FALSE(whole.isMatch("0123\n"));  // \z, unlike $, refuses a final line feed
  // The + needs at least one digit, so the empty subject fails.
  EXPECT_FALSE(whole.isMatch(""));
  // \d is ASCII only.
  EXPECT_FALSE(whole.isMatch("\u0661\u0662"));

  Regex caseless("begin:vcard", Regex::CASELESS);
  EXPECT_TRUE(caseless.isMatch("BEGIN:VCARD"));
  Regex caseSensitive("begin:vcard");
  EXPECT_FALSE(caseSensitive.isMatch("BEGIN:VCARD"));

  // Groups 3 and 4 are optional; here group 3 takes no part in the match.
  Regex groups(R"(\A(?:geo:([\-0-9.]+),([\-0-9.]+)(?:,([\-0-9.]+))?(?:\?(.*))?)\z)", Regex::CASELESS);
  auto match = groups.search("GEO:1,-2?q=x");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->group(1), "1");
  EXPECT_EQ(match->group(2), "-2");
  EXPECT_FALSE(match->hasGroup(3));
  // A group that did not take part reports false from hasGroup and reads as an empty string
  // instead of failing.
  EXPECT_EQ(match->group(3), "");
  EXPECT_EQ(match->group(4), "q=x");
  // "GEO:1,-2?" is 9 characters long, so group 4 starts at 9, and end() with no argument gives the
  // end of the whole match, 12.
  EXPECT_EQ(match->start(4), 9u);
  EXPECT_EQ(match->end(), 12u);
  // An index beyond the pattern's groups also gives false rather than throwing.
  EXPECT_FALSE(match->hasGroup(9));
}

TEST(RegexTest, SearchMatchAtReplaceSplit) {
  Regex word("[a-z]{2,}:");
  // The first match, "ab:", starts at 3; searching from offset 4 skips it and finds "cd:" at 7.
  EXPECT_EQ(word.search("12 ab: cd:")->start(), 3u);
  EXPECT_EQ(word.search("12 ab: cd:", 4)->start(), 7u);
  EXPECT_FALSE(word.search("ab:", 4));  // offset past the end
  // matchAt requires the match to begin exactly at the offset, and '1' is not a letter.
  EXPECT_FALSE(word.matchAt("12 ab:", 0));
  EXPECT_TRUE(word.matchAt("12 ab:", 3));

  Regex lookBehind(R"((?<!\\);+)");
  // The + takes ";;" as a single run, giving one line feed, while the look-behind leaves the
  // escaped "\;" alone.
  EXPECT_EQ(lookBehind.replaceAll(R"(a;;b\;c;)", "\n"), "a\nb\\;c\n");
  Regex escapes(R"(\\([,;\\]))");
  // $1 inserts the captured character; "\e" stays as it is because 'e' is outside the class.
  EXPECT_EQ(escapes.replaceAll(R"(a\,b\;c\\d\e)", "$1"), R"(a,b;c\d\e)");
  // Replacement output longer than the input.
  Regex x("x");
  EXPECT_EQ(x.replaceAll(std::string(100, 'x'), "yyy"), std::string(300, 'y'));
  EXPECT_EQ(x.replaceAll("", "y"), "");

  Regex separator("[;,]");
  EXPECT_EQ(separator.split("1;2,3"), (std::vector<std::string>{"1", "2", "3"}));
  // Empty pieces before and after a separator are kept, so ";" gives two, and "" gives one empty
  // piece.
  EXPECT_EQ(separator.split(";"), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(separator.split(""), (std::vector<std::string>{""}));
  Regex empty("x*");
  // Although x* also matches empty at every position, the split yields only "a" and "b".
  EXPECT_EQ(empty.split("axb"), (std::vector<std::string>{"a", "b"}));
}

TEST(RegexTest, InvalidUtf8SubjectsNeverFail) {
  Regex letters("[a-z]+");
  const std::string invalid =
      "\xff\xfe"
      "abc\xc3";
  auto match = letters.search(invalid);
  ASSERT_TRUE(match);
  // Invalid bytes in the subject raise no error; the letters between them are still found.
  EXPECT_EQ(match->group(), "abc");
  Regex any(".");
  // '.' matches the 'a' but not the invalid byte \xff, which passes through unchanged.
  EXPECT_EQ(any.replaceAll("a\xff", "-"), "-\xff");
  EXPECT_EQ(Regex("\u00e9").search("x\u00e9")->start(), 1u);
}

TEST(RegexTest, BadPatternIsAnArgumentError) {
  EXPECT_THROW(Regex("(unclosed"), Kodrin::ArgumentException);
}

TEST(RegexTest, SharedAcrossThreads) {
  // All four threads share one compiled pattern; each writes only its own slot in hits, and odd i
  // tests the 17-character string, so each thread counts 1000 matches.
  static const Regex shared(R"(\A(?:[A-Z0-9]{17})\z)");
  std::vector<std::thread> threads;
  std::vector<int> hits(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &hits] {
      for (int i = 0; i < 2000; ++i) hits[t] += shared.isMatch(i % 2 ? "1M8GDM9AXKP042788" : "short") ? 1 : 0;
    });
  }
  for (auto& thread : threads) thread.join();
  for (int count : hits) EXPECT_EQ(count, 1000);
}
