// MECARD, KDDI AU address book and BIZCARD contacts.
#include <gtest/gtest.h>

#include "ParseTestSupport.h"
#include "kodrin/client/result/AddressBookAUResultParser.h"
#include "kodrin/client/result/AddressBookDoCoMoResultParser.h"
#include "kodrin/client/result/AddressBookParsedResult.h"
#include "kodrin/client/result/BizcardResultParser.h"

using namespace Kodrin::Client::Result;
using namespace KodrinTest;

// The MECARD fields here use backslash escapes: "\\," in ADR becomes a plain comma and "\\:" in
// URL a colon. The name "Doe,John" is flipped around its comma to give the display name.
TEST(AddressBookDoCoMoResultParserTest, Mecard) {
  auto card = parseAs<AddressBookParsedResult>(
      "MECARD:N:Doe,John;SOUND:doe john;TEL:+15551212;TEL:+15551213;EMAIL:john@example.com;"
      "ADR:1 Main St\\, Springfield;BDAY:19700101;NOTE: a note ;URL:http\\://example.com;ORG:ACME;;");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->Names(), Arr({"John Doe"}));
  EXPECT_EQ(card->Pronunciation(), Opt("doe john"));
  EXPECT_EQ(card->PhoneNumbers(), Arr({"+15551212", "+15551213"}));
  // Repeated TEL fields are kept in the order given. MECARD carries no phone types, so the type
  // list is absent rather than empty.
  EXPECT_EQ(card->PhoneTypes(), std::nullopt);
  EXPECT_EQ(card->Emails(), Arr({"john@example.com"}));
  EXPECT_EQ(card->Addresses(), Arr({"1 Main St, Springfield"}));
  EXPECT_EQ(card->Birthday(), Opt("19700101"));
  EXPECT_EQ(card->Note(), Opt(" a note "));  // not trimmed
  EXPECT_EQ(card->URLs(), Arr({"http://example.com"}));
  EXPECT_EQ(card->Org(), Opt("ACME"));
  // The display text joins the fields with newlines in the order shown: names, pronunciation,
  // organization, address, each phone, email, URL, birthday, then the note as given.
  EXPECT_EQ(card->DisplayResult(),
            "John Doe\ndoe john\nACME\n1 Main St, Springfield\n+15551212\n+15551213\njohn@example.com\n"
            "http://example.com\n19700101\n a note ");

  // As Android shares a contact: no comma in the name, a birthday in another form.
  auto phone = parseAs<AddressBookParsedResult>("MECARD:N:Anna Smith;TEL:0123456789;BDAY:1970-01-01;;");
  ASSERT_TRUE(phone);
  EXPECT_EQ(phone->Names(), Arr({"Anna Smith"}));
  // The dashed birthday "1970-01-01" is dropped, while the eight-digit "19700101" above is kept,
  // so the dashed form is not accepted as a birthday.
  EXPECT_EQ(phone->Birthday(), std::nullopt);

  AddressBookDoCoMoResultParser parser;
  // A card with a phone but no N field, and a card whose N is empty, both yield no result, so a
  // non-empty name is needed.
  EXPECT_EQ(parser.parse(resultOf("MECARD:TEL:123;;")), nullptr);
  EXPECT_EQ(parser.parse(resultOf("MECARD:N:;;")), nullptr);
  // parseName splits at the first comma only. "Doe,John,Jr" becomes the text after that comma,
  // "John,Jr", then a space, then "Doe".
  EXPECT_EQ(AddressBookDoCoMoResultParser::parseName("Doe,John,Jr"), "John,Jr Doe");
}

// KDDI entries are CR LF separated lines. NAME1 gives the name, NAME2 the pronunciation, MEMORY
// the note and ADD the address, while TEL and MAIL are collected by numbered key from 1 upward.
TEST(AddressBookAUResultParserTest, KddiEntries) {
  auto card = parseAs<AddressBookParsedResult>(
      "MEMORY:Met at the fair\r\nNAME1:Taro Yamada\r\nNAME2:yamada taro\r\nTEL1:0311112222\r\n"
      "TEL2:09011112222\r\nMAIL1:taro@example.jp\r\nMAIL2:t.yamada@example.jp\r\nADD:Tokyo\r\n");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->Names(), Arr({"Taro Yamada"}));
  EXPECT_EQ(card->Pronunciation(), Opt("yamada taro"));
  EXPECT_EQ(card->PhoneNumbers(), Arr({"0311112222", "09011112222"}));
  EXPECT_EQ(card->Emails(), Arr({"taro@example.jp", "t.yamada@example.jp"}));
  EXPECT_EQ(card->Note(), Opt("Met at the fair"));
  EXPECT_EQ(card->Addresses(), Arr({"Tokyo"}));

  // Numbering stops at the first missing index.
  EXPECT_EQ(AddressBookAUResultParser::matchMultipleValuePrefix("TEL", "TEL1:1\r\nTEL3:3\r\n"), Arr({"1"}));
  // With TEL1 to TEL4 all present, only the first three are returned, so index 3 is the last one
  // read.
  EXPECT_EQ(
      AddressBookAUResultParser::matchMultipleValuePrefix("TEL", "TEL1:1\r\nTEL2:2\r\nTEL3:3\r\nTEL4:4\r\n"),
      Arr({"1", "2", "3"}));

  AddressBookAUResultParser parser;
  EXPECT_EQ(parser.parse(resultOf("NAME1:x\r\n")), nullptr);          // no MEMORY
  EXPECT_EQ(parser.parse(resultOf("MEMORY:x\nNAME1:y\n")), nullptr);  // no CR LF
  // A bare MEMORY line ending in CR LF is enough for a result. With no NAME1, the name list is
  // absent rather than holding an empty name.
  auto bare = parser.parse(resultOf("MEMORY\r\n"));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(std::static_pointer_cast<AddressBookParsedResult>(bare)->Names(), std::nullopt);
}

// In BIZCARD, N and X are joined with a space into one name. Each A adds an address line, and the
// B and F numbers both go into the phone list in the order shown.
TEST(BizcardResultParserTest, Cards) {
  auto card = parseAs<AddressBookParsedResult>(
      "BIZCARD:N:Sean;X:Owen;T:Software Engineer;C:Example Corp;A:76 9th Avenue;A:New York, NY 10011;"
      "B:+12125551212;F:+12125551213;E:sean@example.com;;");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->Names(), Arr({"Sean Owen"}));
  EXPECT_EQ(card->Title(), Opt("Software Engineer"));
  EXPECT_EQ(card->Org(), Opt("Example Corp"));
  EXPECT_EQ(card->Addresses(), Arr({"76 9th Avenue", "New York, NY 10011"}));
  EXPECT_EQ(card->PhoneNumbers(), Arr({"+12125551212", "+12125551213"}));
  EXPECT_EQ(card->Emails(), Arr({"sean@example.com"}));

  // With only the X part present, the name is that part alone with no stray space. No phone fields
  // leave the phone list absent.
  auto lastOnly = parseAs<AddressBookParsedResult>("BIZCARD:X:Owen;;");
  ASSERT_TRUE(lastOnly);
  EXPECT_EQ(lastOnly->Names(), Arr({"Owen"}));
  EXPECT_EQ(lastOnly->PhoneNumbers(), std::nullopt);
  // An empty BIZCARD still parses, giving a result with no names and an empty display text.
  auto empty = parseAs<AddressBookParsedResult>("BIZCARD:;");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Names(), std::nullopt);
  EXPECT_EQ(empty->DisplayResult(), "");

  // buildName with only its first argument returns it unchanged. buildPhoneNumbers skips an absent
  // number and keeps the rest in argument order.
  EXPECT_EQ(BizcardResultParser::buildName(Opt("A"), std::nullopt), Opt("A"));
  EXPECT_EQ(BizcardResultParser::buildPhoneNumbers(std::nullopt, Opt("2"), Opt("3")), Arr({"2", "3"}));
}
