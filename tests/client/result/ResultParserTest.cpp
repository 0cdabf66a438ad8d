// The parser list and the helpers every parser shares.
#include <gtest/gtest.h>

#include "ParseTestSupport.h"
#include "kodrin/client/result/TextParsedResult.h"

using namespace Kodrin::Client::Result;
using namespace KodrinTest;
using Kodrin::BarcodeFormat;

TEST(ResultParserTest, ParserOrderDecidesAmbiguousTexts) {
  struct Case {
    const char* text;
    BarcodeFormat format;
    ParsedResultType type;
  };
  const Case cases[] = {
      // MECARD with N: is a contact before the e-mail and URI parsers see its scheme-like start.
      {"MECARD:N:Doe,John;EMAIL:john@example.com;;", BarcodeFormat::QR_CODE, ParsedResultType::ADDRESSBOOK},
      {"MATMSG:TO:john@example.com;SUB:Hi;;", BarcodeFormat::QR_CODE, ParsedResultType::EMAIL_ADDRESS},
      // A bare address is e-mail, not a URI.
      {"john@example.com", BarcodeFormat::QR_CODE, ParsedResultType::EMAIL_ADDRESS},
      {"http://example.com", BarcodeFormat::QR_CODE, ParsedResultType::URI},
      // Any word and colon at the start makes a URI once the specific parsers pass.
      {"WIFI:T:WPA;P:secret;;", BarcodeFormat::QR_CODE, ParsedResultType::URI},
      {"MEBKM:TITLE:nourl;;", BarcodeFormat::QR_CODE, ParsedResultType::URI},
      {"9780201379624", BarcodeFormat::EAN_13, ParsedResultType::ISBN},
      {"9771234567003", BarcodeFormat::EAN_13, ParsedResultType::PRODUCT},
      {"9780201379624", BarcodeFormat::CODE_128, ParsedResultType::TEXT},
      {"(01)98898765432106", BarcodeFormat::RSS_EXPANDED, ParsedResultType::PRODUCT},
      {"1M8GDM9AXKP042788", BarcodeFormat::CODE_39, ParsedResultType::VIN},
      {"1M8GDM9AXKP042788", BarcodeFormat::QR_CODE, ParsedResultType::TEXT},
      {"Hello, world", BarcodeFormat::QR_CODE, ParsedResultType::TEXT},
      {"", BarcodeFormat::QR_CODE, ParsedResultType::TEXT},
  };
  for (const auto& c : cases) {
    auto parsed = parse(c.text, c.format);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(toString(parsed->Type()), toString(c.type)) << c.text;
  }
}

TEST(ResultParserTest, ListHasTwentyParsersAndTextIsTheFallback) {
  EXPECT_EQ(ResultParser::PARSERS().size(), 20u);
  auto text = parseAs<TextParsedResult>("just some words");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), Opt("just some words"));
  EXPECT_EQ(text->Language(), std::nullopt);
  EXPECT_EQ(text->DisplayResult(), "just some words");
  EXPECT_EQ(text->ToString(), "just some words");

  // A result with bytes only has no text: still a (textless) TEXT result, never a crash.
  Kodrin::Result bytesOnly(std::nullopt, std::vector<std::uint8_t>{1, 2, 3}, std::nullopt,
                           BarcodeFormat::QR_CODE);
  auto parsed = ResultParser::parseResult(bytesOnly);
  ASSERT_EQ(parsed->Type(), ParsedResultType::TEXT);
  EXPECT_EQ(std::static_pointer_cast<TextParsedResult>(parsed)->Text(), std::nullopt);
}

TEST(ResultParserTest, TypeValuesArePartOfTheInterface) {
  EXPECT_EQ(static_cast<int>(ParsedResultType::ADDRESSBOOK), 0);
  EXPECT_EQ(static_cast<int>(ParsedResultType::EMAIL_ADDRESS), 1);
  EXPECT_EQ(static_cast<int>(ParsedResultType::TEXT), 4);
  EXPECT_EQ(static_cast<int>(ParsedResultType::CALENDAR), 8);
  EXPECT_EQ(static_cast<int>(ParsedResultType::VIN), 11);
  EXPECT_EQ(toString(ParsedResultType::WIFI), "WIFI");
}

TEST(ResultParserTest, UrlDecode) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a+b", "a b"},
      {"%21", "!"},
      {"%41%42c", "ABc"},
      {"%2", "%2"},      // only one character follows
      {"a%", "a%"},      // nothing follows
      {"%zz1", "%zz1"},  // not hexadecimal: copied unchanged
      {"%4g+", "%4g "},  // second digit not hexadecimal; scanning goes on after the pair
      {"100%25", "100%"},
      {"%e9t%C3%A9", "\u00e9t\u00c3\u00a9"},  // each escape names one character, U+00hh
      {"\u00fc+%20", "\u00fc  "},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ResultParser::urlDecode(std::string_view(in)), out) << in;
  EXPECT_EQ(ResultParser::urlDecode(Opt()), std::nullopt);
  EXPECT_EQ(ResultParser::findFirstEscape("ab%+"), 2u);
  EXPECT_EQ(ResultParser::findFirstEscape("abc"), std::string_view::npos);
}

TEST(ResultParserTest, UnescapeBackslash) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"abc", "abc"},
      {R"(a\;b)", "a;b"},
      {R"(a\\b)", R"(a\b)"},
      {R"(a\\\;)", R"(a\;)"},
      {R"(trailing\)", "trailing"},
      {"\\\u00e9", "\u00e9"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ResultParser::unescapeBackslash(in), out) << in;
}

TEST(ResultParserTest, MatchPrefixedField) {
  struct Case {
    const char* text;
    char end;
    bool trim;
    Arr expected;
  };
  const Case cases[] = {
      {"N:a;N:b;", ';', true, Arr({"a", "b"})},
      {"N: a ;N:;N:  ;", ';', true, Arr({"a"})},  // empty values dropped after trimming
      {"N: a ;", ';', false, Arr({" a "})},
      {"N:a", ';', true, std::nullopt},  // no end character: nothing
      {"N:a;N:b", ';', true, Arr({"a"})},
      {R"(N:a\;b;)", ';', true, Arr({"a;b"})},     // escaped end character belongs to the value
      {R"(N:a\\;X;)", ';', true, Arr({R"(a\)"})},  // an escaped backslash does not escape the ';'
      {R"(N:a\\\;b;)", ';', true, Arr({R"(a\;b)"})},
      {"", ';', true, std::nullopt},
      {"NAME1:Taro", '\r', true, std::nullopt},
      {"NAME1:Taro\r\n", '\r', true, Arr({"Taro"})},
  };
  for (const auto& c : cases) {
    std::string_view prefix = std::string_view(c.text).starts_with("NAME1") ? "NAME1:" : "N:";
    EXPECT_EQ(ResultParser::matchPrefixedField(prefix, c.text, c.end, c.trim), c.expected) << c.text;
  }
  EXPECT_EQ(ResultParser::matchSinglePrefixedField("N:", "N:x;N:y;", ';', true), Opt("x"));
  EXPECT_EQ(ResultParser::matchSinglePrefixedField("Q:", "N:x;", ';', true), std::nullopt);
}

TEST(ResultParserTest, NameValuePairs) {
  EXPECT_EQ(ResultParser::parseNameValuePairs("no query"), std::nullopt);
  auto pairs = ResultParser::parseNameValuePairs("x:y?a=1&b=two+words&c&a=3&d=x=y&=e");
  ASSERT_TRUE(pairs);
  EXPECT_EQ(*pairs, (NameValuePairs{{"a", "3"}, {"b", "two words"}, {"d", "x=y"}, {"", "e"}}));
  EXPECT_TRUE(ResultParser::parseNameValuePairs("x?")->empty());
}

TEST(ResultParserTest, DigitsAndHex) {
  EXPECT_TRUE(ResultParser::isStringOfDigits(Opt("0123"), 4));
  EXPECT_FALSE(ResultParser::isStringOfDigits(Opt("0123"), 3));
  EXPECT_FALSE(ResultParser::isStringOfDigits(Opt(""), 0));
  EXPECT_FALSE(ResultParser::isStringOfDigits(std::nullopt, 4));
  EXPECT_FALSE(ResultParser::isStringOfDigits(Opt("12a4"), 4));
  // Only ASCII digits count (an Arabic-Indic digit is not one).
  EXPECT_FALSE(ResultParser::isStringOfDigits(Opt("12\u0663"), 5));
  EXPECT_TRUE(ResultParser::isSubstringOfDigits("ab123cd", 2, 3));
  EXPECT_FALSE(ResultParser::isSubstringOfDigits("ab123cd", 2, 4));
  EXPECT_FALSE(ResultParser::isSubstringOfDigits("ab123", 3, 3));  // past the end
  EXPECT_FALSE(ResultParser::isSubstringOfDigits("ab123", 9, 1));
  EXPECT_FALSE(ResultParser::isSubstringOfDigits("ab123", 2, 0));
  EXPECT_EQ(ResultParser::parseHexDigit(U'0'), 0);
  EXPECT_EQ(ResultParser::parseHexDigit(U'a'), 10);
  EXPECT_EQ(ResultParser::parseHexDigit(U'F'), 15);
  EXPECT_EQ(ResultParser::parseHexDigit(U'g'), -1);
  EXPECT_EQ(ResultParser::parseHexDigit(U'\uff10'), -1);  // full-width zero
}

TEST(ResultParserTest, TrimAndNumbers) {
  EXPECT_EQ(ResultParser::trim(" \t\r\nx y\n "), "x y");
  EXPECT_EQ(ResultParser::trim("\u00a0\u3000x\u2003\u00a0"), "x");
  EXPECT_EQ(ResultParser::trim("\u00e9"), "\u00e9");
  EXPECT_EQ(ResultParser::trim("   "), "");
  EXPECT_EQ(ResultParser::maybeWrap(Opt("a")), Arr({"a"}));
  EXPECT_EQ(ResultParser::maybeWrap(std::nullopt), std::nullopt);

  const std::pair<const char*, std::optional<double>> numbers[] = {
      {"1.5", 1.5},
      {" -2 ", -2.0},
      {"+3", 3.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"-0.25E-1", -0.025},
      {"1,000", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"1e", std::nullopt},
      {"1e999", std::nullopt},
      {"0x10", std::nullopt},
      {"1.2.3", std::nullopt},
  };
  for (const auto& [text, value] : numbers)
    EXPECT_EQ(ResultParser::parseInvariantDouble(text), value) << text;
}
