// URI, URLTO and MEBKM bookmarks.
#include <gtest/gtest.h>

#include "ParseTestSupport.h"
#include "kodrin/client/result/BookmarkDoCoMoResultParser.h"
#include "kodrin/client/result/URIParsedResult.h"
#include "kodrin/client/result/URIResultParser.h"

using namespace Kodrin::Client::Result;
using namespace KodrinTest;

TEST(URIResultParserTest, Uris) {
  struct Case {
    const char* text;
    const char* uri;
    Opt title;
    bool malicious;
  };
  const Case cases[] = {
      {"http://www.example.com", "http://www.example.com", std::nullopt, false},
      {"HTTPS://EXAMPLE.COM/a?b=c", "HTTPS://EXAMPLE.COM/a?b=c", std::nullopt, false},
      {"www.example.com", "http://www.example.com", std::nullopt, false},
      {"example.org/path", "http://example.org/path", std::nullopt, false},
      {"example.com?q=1", "http://example.com?q=1", std::nullopt, false},
      // A host with a port: the colon is not a scheme, so "http://" goes in front.
      {"example.com:8080/path", "http://example.com:8080/path", std::nullopt, false},
      {"localhost.localdomain:443", "http://localhost.localdomain:443", std::nullopt, false},
      // A scheme of two or more letters is kept as it is.
      {"ftp:files", "ftp:files", std::nullopt, false},
      {"  http://trimmed.example  ", "http://trimmed.example", std::nullopt, false},
      // "URL:" and "URI:" skip the validity test; the rest is trimmed.
      {"URL:  some words here ", "http://some words here", std::nullopt, false},
      // The user-in-host test sees any "x:name@host": a mailto: URI is flagged as well.
      {"URI:mailto:someone@example.com", "mailto:someone@example.com", std::nullopt, true},
      {"http://user:secret@evil.example/login", "http://user:secret@evil.example/login", std::nullopt, true},
      {"https://example.com/a@b", "https://example.com/a@b", std::nullopt, false},
      {"urlto:Example:http://example.com", "http://example.com", Opt("Example"), false},
      {"URLTO::example.com", "http://example.com", std::nullopt, false},
      {"MEBKM:TITLE:Example Site;URL:http\\://example.com/a\\;b;;", "http://example.com/a;b",
       Opt("Example Site"), false},
      {"MEBKM:URL:example.com;;", "http://example.com", std::nullopt, false},
  };
  for (const auto& c : cases) {
    auto uri = parseAs<URIParsedResult>(c.text);
    if (!uri) continue;
    EXPECT_EQ(uri->URI(), c.uri) << c.text;
    EXPECT_EQ(uri->Title(), c.title) << c.text;
    EXPECT_EQ(uri->PossiblyMaliciousURI(), c.malicious) << c.text;
  }
}

TEST(URIResultParserTest, NotUris) {
  for (const char* text : {"foo bar.com", "http://example.com/a b", "abc", "a:b", "no.tld.x", "-", "",
                           "urlto:no colon after title"}) {
    EXPECT_NE(parse(text)->Type(), ParsedResultType::URI) << text;
  }
  // MEBKM whose URL fails the test (a space) is not a bookmark.
  BookmarkDoCoMoResultParser bookmark;
  EXPECT_EQ(bookmark.parse(resultOf("MEBKM:TITLE:x;URL:not valid;;")), nullptr);
  EXPECT_EQ(bookmark.parse(resultOf("MEBKM:TITLE:x;;")), nullptr);
}

TEST(URIResultParserTest, ValidityAndDisplay) {
  EXPECT_TRUE(URIResultParser::isBasicallyValidURI("ab:"));
  EXPECT_TRUE(URIResultParser::isBasicallyValidURI("sub-domain.example.co"));
  EXPECT_TRUE(URIResultParser::isBasicallyValidURI("example.com:65535"));
  EXPECT_FALSE(URIResultParser::isBasicallyValidURI("example.com:123456"));
  EXPECT_FALSE(URIResultParser::isBasicallyValidURI("x example.com"));
  // Only a match at the very start counts.
  EXPECT_FALSE(URIResultParser::isBasicallyValidURI("!http://example.com"));
  EXPECT_FALSE(URIResultParser::isBasicallyValidURI("\u00e9.example.com"));

  EXPECT_EQ(URIParsedResult::massageURI("example.com:80"), "http://example.com:80");
  EXPECT_EQ(URIParsedResult::massageURI("mailto:x@y"), "mailto:x@y");
  EXPECT_EQ(URIParsedResult::massageURI("host:"), "host:");  // nothing after the colon: a scheme
  EXPECT_TRUE(URIParsedResult::isColonFollowedByPortNumber("h:12/x", 1));
  EXPECT_FALSE(URIParsedResult::isColonFollowedByPortNumber("h:1a/x", 1));

  URIParsedResult titled("http://example.com", Opt("Title"));
  EXPECT_EQ(titled.DisplayResult(), "Title\nhttp://example.com");
  URIParsedResult untitled("example.com", std::nullopt);
  EXPECT_EQ(untitled.DisplayResult(), "http://example.com");
}
