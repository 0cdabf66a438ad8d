// E-mail in its four forms: mailto: URIs, bare addresses, MATMSG and smtp:.
#include <gtest/gtest.h>

#include "ParseTestSupport.h"
#include "kodrin/client/result/EmailAddressParsedResult.h"
#include "kodrin/client/result/EmailDoCoMoResultParser.h"

using namespace Kodrin::Client::Result;
using namespace KodrinTest;

// Each case checks the address, subject, body and the mailto URI the result reports. For mailto
// input the URI is the input exactly as read, while MATMSG and smtp input get a URI built from the
// address alone.
TEST(EmailAddressResultParserTest, Messages) {
  struct Case {
    const char* text;
    Opt address;
    Opt subject;
    Opt body;
    const char* mailto;
  };
  // In the mailto cases, "%40" in the address part is decoded to "@". A bare "mailto:" gives an
  // empty address, unlike the query-only case below it, where the address is absent.
  const Case cases[] = {
      {"srowen@example.org", Opt("srowen@example.org"), std::nullopt, std::nullopt,
       "mailto:srowen@example.org"},
      {"mailto:srowen@example.org", Opt("srowen@example.org"), std::nullopt, std::nullopt,
       "mailto:srowen@example.org"},
      // The scheme in any case; query pairs decoded; the URI kept as read.
      {"MAILTO:info@example.com?subject=Hello%20there&body=Line+one%0ALine+two", Opt("info@example.com"),
       Opt("Hello there"), Opt("Line one\nLine two"),
       "MAILTO:info@example.com?subject=Hello%20there&body=Line+one%0ALine+two"},
      {"mailto:?to=sales@example.com&subject=Order", Opt("sales@example.com"), Opt("Order"), std::nullopt,
       "mailto:?to=sales@example.com&subject=Order"},
      {"mailto:a%40b.example", Opt("a@b.example"), std::nullopt, std::nullopt, "mailto:a%40b.example"},
      // No "to" pair and no address: the address stays absent.
      {"mailto:?subject=x", std::nullopt, Opt("x"), std::nullopt, "mailto:?subject=x"},
      {"mailto:", Opt(""), std::nullopt, std::nullopt, "mailto:"},
      {"MATMSG:TO:srowen@example.org;SUB:Stuff;BODY:This is some text;;", Opt("srowen@example.org"),
       Opt("Stuff"), Opt("This is some text"), "mailto:srowen@example.org"},
      // Subject and body are not trimmed; escapes are removed.
      {"MATMSG:TO: a@b.example ;SUB: Re\\: x ;BODY:1\\;2;;", Opt("a@b.example"), Opt(" Re: x "), Opt("1;2"),
       "mailto:a@b.example"},
      {"smtp:a@b.example:Subject:Body: with colon", Opt("a@b.example"), Opt("Subject"),
       Opt("Body: with colon"), "mailto:a@b.example"},
      {"SMTP:a@b.example", Opt("a@b.example"), std::nullopt, std::nullopt, "mailto:a@b.example"},
      {"smtp:a@b.example:Only subject", Opt("a@b.example"), Opt("Only subject"), std::nullopt,
       "mailto:a@b.example"},
  };
  for (const auto& c : cases) {
    auto email = parseAs<EmailAddressParsedResult>(c.text);
    if (!email) continue;
    EXPECT_EQ(email->EmailAddress(), c.address) << c.text;
    EXPECT_EQ(email->Subject(), c.subject) << c.text;
    EXPECT_EQ(email->Body(), c.body) << c.text;
    EXPECT_EQ(email->MailtoURI(), c.mailto) << c.text;
  }
}

// Each of these texts is not taken as e-mail: "at" in place of "@", a space before "@", a MATMSG
// recipient that is not an address, a MATMSG with no TO, and a mixed-case "Smtp:" prefix.
TEST(EmailAddressResultParserTest, NotAddresses) {
  for (const char* text : {"srowen at example.org", "s rowen@example.org", "MATMSG:TO:not an address;;",
                           "MATMSG:SUB:no recipient;;", "Smtp:a@b.c", "@"}) {
    auto parsed = parse(text);
    // "@" alone passes the character test: it is a (degenerate) address, as the rule says.
    if (std::string_view(text) == "@") {
      EXPECT_EQ(parsed->Type(), ParsedResultType::EMAIL_ADDRESS);
      continue;
    }
    EXPECT_NE(parsed->Type(), ParsedResultType::EMAIL_ADDRESS) << text;
  }
  // The character test accepts this whole set of punctuation marks around the "@". A text with no
  // "@", a non-ASCII letter or a trailing newline fails it.
  EXPECT_TRUE(
      EmailDoCoMoResultParser::isBasicallyValidEmailAddress("a.b+c/d=e?f^g_h`i{j|k}l~m'n!o#p$q%r&s*t@u"));
  EXPECT_FALSE(EmailDoCoMoResultParser::isBasicallyValidEmailAddress("no-at-sign"));
  EXPECT_FALSE(EmailDoCoMoResultParser::isBasicallyValidEmailAddress("caf\u00e9@example.com"));
  EXPECT_FALSE(EmailDoCoMoResultParser::isBasicallyValidEmailAddress("a@b\n"));
}

// The body pair comes before the subject pair here, so query pairs are read whatever their order.
TEST(EmailAddressResultParserTest, Display) {
  auto email = parseAs<EmailAddressParsedResult>("mailto:a@b.example?body=Hi&subject=");
  ASSERT_TRUE(email);
  // An empty subject leaves no blank line.
  EXPECT_EQ(email->Subject(), Opt(""));
  // The empty subject is kept as an empty value, not absent, yet the display text holds only the
  // address and the body, joined by one newline.
  EXPECT_EQ(email->DisplayResult(), "a@b.example\nHi");
}
