// vCard as phones and address books export it (2.1, 3.0, 4.0).
#include <gtest/gtest.h>

#include "ParseTestSupport.h"
#include "kodrin/client/result/AddressBookParsedResult.h"
#include "kodrin/client/result/VCardResultParser.h"

using namespace Kodrin::Client::Result;
using namespace KodrinTest;

namespace {

// Lines joined with CR LF, as vCard requires, including after the last one.
std::string crlf(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::shared_ptr<const AddressBookParsedResult> vcard(const std::string& text) {
  return parseAs<AddressBookParsedResult>(text);
}

}  // namespace

TEST(VCardResultParserTest, Version21QuotedPrintableExport) {
  auto card = vcard(crlf(
      {"BEGIN:VCARD", "VERSION:2.1", "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;",
       "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BCller", "TEL;CELL;PREF:+49 170 1234567",
       "TEL;WORK;VOICE:+49 30 987654", "EMAIL;HOME:juergen@example.de",
       "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe 5;Berlin;;10115;Deutschland",
       "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Caf=C3=A9 =", "au lait=0D=0A=", "zweite Zeile",
       "ORG:Example GmbH;Entwicklung", "END:VCARD"}));
  ASSERT_TRUE(card);
  EXPECT_EQ(card->Names(), Arr({"J\u00fcrgen M\u00fcller"}));
  EXPECT_EQ(card->PhoneNumbers(), Arr({"+49 170 1234567", "+49 30 987654"}));
  EXPECT_EQ(card->PhoneTypes(), NArr({Opt("CELL"), Opt("WORK")}));
  EXPECT_EQ(card->Emails(), Arr({"juergen@example.de"}));
  EXPECT_EQ(card->EmailTypes(), NArr({Opt("HOME")}));
  EXPECT_EQ(card->Addresses(), Arr({"Hauptstra\u00dfe 5\nBerlin\n10115\nDeutschland"}));
  EXPECT_EQ(card->AddressTypes(), NArr({Opt("HOME")}));
  // Soft line breaks join the lines; an encoded CR LF stays in the text.
  EXPECT_EQ(card->Note(), Opt("Caf\u00e9 au lait\r\nzweite Zeile"));
  EXPECT_EQ(card->Org(), Opt("Example GmbH\nEntwicklung"));
  EXPECT_EQ(
      card->DisplayResult(),
      "J\u00fcrgen M\u00fcller\nExample GmbH\nEntwicklung\nHauptstra\u00dfe 5\nBerlin\n10115\nDeutschland\n"
      "+49 170 1234567\n+49 30 987654\njuergen@example.de\nCaf\u00e9 au lait\r\nzweite Zeile");
}

TEST(VCardResultParserTest, Version30Export) {
  auto card = vcard(crlf(
      {"BEGIN:VCARD", "VERSION:3.0", "N:Appleseed;John;;;", "FN:John Appleseed", "NICKNAME:Johnny,JA",
       "ORG:Example Inc.;", "TITLE:Engineer", "EMAIL;type=INTERNET;type=WORK;type=pref:john@example.com",
       "TEL;type=CELL;type=VOICE;type=pref:+1 408 555 0100",
       "ADR;type=WORK;type=pref:;;1 Infinite Loop;Cupertino;CA;95014;USA",
       "URL;type=pref:http://www.example.com", "URL:https://blog.example.com", "BDAY;value=date:1976-04-01",
       "GEO:37.386013;-122.082932", "IMPP;X-SERVICE-TYPE=Skype:skype:john.appleseed",
       "NOTE:Line one\\nLine two\\, with comma\\; and semicolon\\\\", " folded on", "END:VCARD"}));
  ASSERT_TRUE(card);
  EXPECT_EQ(card->Names(), Arr({"John Appleseed"}));
  EXPECT_EQ(card->Nicknames(), Arr({"Johnny", "JA"}));
  EXPECT_EQ(card->Org(), Opt("Example Inc."));
  EXPECT_EQ(card->Title(), Opt("Engineer"));
  EXPECT_EQ(card->EmailTypes(), NArr({Opt("INTERNET")}));
  EXPECT_EQ(card->PhoneNumbers(), Arr({"+1 408 555 0100"}));
  EXPECT_EQ(card->PhoneTypes(), NArr({Opt("CELL")}));
  EXPECT_EQ(card->Addresses(), Arr({"1 Infinite Loop\nCupertino\nCA\n95014\nUSA"}));
  EXPECT_EQ(card->URLs(), Arr({"http://www.example.com", "https://blog.example.com"}));
  EXPECT_EQ(card->Birthday(), Opt("1976-04-01"));
  EXPECT_EQ(card->Geo(), Arr({"37.386013", "-122.082932"}));
  EXPECT_EQ(card->InstantMessenger(), Opt("skype:john.appleseed"));
  EXPECT_EQ(card->Note(), Opt("Line one\nLine two, with comma; and semicolon\\folded on"));
  EXPECT_EQ(card->Pronunciation(), std::nullopt);
}

TEST(VCardResultParserTest, Version40Export) {
  auto card = vcard(
      crlf({"BEGIN:VCARD", "VERSION:4.0", "N:Perreault;Simon;;;ing. jr,M.Sc.", "BDAY:--0203",
            "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-418-656-9254;ext=102",
            "EMAIL;TYPE=work:simon.perreault@viagenie.ca", "URL;TYPE=home:http://nomis80.org", "END:VCARD"}));
  ASSERT_TRUE(card);
  // No FN: the N components, reordered.
  EXPECT_EQ(card->Names(), Arr({"Simon Perreault ing. jr,M.Sc."}));
  EXPECT_EQ(card->Birthday(), std::nullopt);  // a date without a year is not kept
  EXPECT_EQ(card->PhoneNumbers(), Arr({"tel:+1-418-656-9254;ext=102"}));
  EXPECT_EQ(card->PhoneTypes(), NArr({Opt("\"work,voice\"")}));
  EXPECT_EQ(card->EmailTypes(), NArr({Opt("work")}));
  EXPECT_EQ(card->URLs(), Arr({"http://nomis80.org"}));
}

TEST(VCardResultParserTest, FieldRules) {
  // Lower-case header accepted; a line feed alone ends fields too.
  auto lower = vcard("begin:vcard\nfn:Jane Doe\nend:vcard\n");
  ASSERT_TRUE(lower);
  EXPECT_EQ(lower->Names(), Arr({"Jane Doe"}));

  // Anything before BEGIN:VCARD: not a vCard.
  VCardResultParser parser;
  EXPECT_EQ(parser.parse(resultOf("x\r\nBEGIN:VCARD\r\nFN:J\r\n")), nullptr);

  auto names = vcard(crlf({"BEGIN:VCARD", "N:Doe;John;;Dr.;Jr.", "END:VCARD"}));
  ASSERT_TRUE(names);
  EXPECT_EQ(names->Names(), Arr({"Dr. John Doe Jr."}));

  auto types =
      vcard(crlf({"BEGIN:VCARD", "TEL;TYPE=CELL:+1", "TEL;HOME:+2", "TEL:+3", "TEL;X-Y=z:+4", "END:VCARD"}));
  ASSERT_TRUE(types);
  EXPECT_EQ(types->PhoneNumbers(), Arr({"+1", "+2", "+3", "+4"}));
  EXPECT_EQ(types->PhoneTypes(), NArr({Opt("CELL"), Opt("HOME"), std::nullopt, std::nullopt}));

  // A fold (CR LF and one space or tab) continues the value and is removed.
  auto folded = vcard("BEGIN:VCARD\r\nNOTE:This is a long\r\n  note\r\n\tcontinued\r\nEND:VCARD\r\n");
  ASSERT_TRUE(folded);
  EXPECT_EQ(folded->Note(), Opt("This is a long notecontinued"));

  // The last field, without a line feed after it, is ignored.
  auto last = vcard("BEGIN:VCARD\r\nFN:Jane\r\nTEL:123");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->Names(), Arr({"Jane"}));
  EXPECT_EQ(last->PhoneNumbers(), std::nullopt);

  for (auto [bday, kept] : {std::pair{"1990-05-17", true}, std::pair{"19900517", true},
                            std::pair{"May 17, 1990", false}, std::pair{"1990-5-17", false}}) {
    auto card = vcard("BEGIN:VCARD\r\nBDAY:" + std::string(bday) + "\r\n");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->Birthday(), kept ? Opt(bday) : std::nullopt) << bday;
  }

  // GEO must give exactly two parts.
  auto geo = vcard("BEGIN:VCARD\r\nGEO:1,2,3\r\n");
  ASSERT_TRUE(geo);
  EXPECT_EQ(geo->Geo(), std::nullopt);

  // Empty values are skipped by the primary values but still have their type slot.
  auto empty = vcard("BEGIN:VCARD\r\nTEL;HOME:\r\nTEL;WORK:5\r\n");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->PhoneNumbers(), Arr({"5"}));
  EXPECT_EQ(empty->PhoneTypes(), NArr({Opt("HOME"), Opt("WORK")}));
}

TEST(VCardResultParserTest, QuotedPrintable) {
  EXPECT_EQ(VCardResultParser::decodeQuotedPrintable("Caf=C3=A9", Opt("UTF-8")), "Caf\u00e9");
  EXPECT_EQ(VCardResultParser::decodeQuotedPrintable("Caf=C3=A9", std::nullopt), "Caf\u00e9");
  EXPECT_EQ(VCardResultParser::decodeQuotedPrintable("Caf=E9", Opt("ISO-8859-1")), "Caf\u00e9");
  EXPECT_EQ(VCardResultParser::decodeQuotedPrintable("=82=B1=82=F1", Opt("Shift_JIS")), "\u3053\u3093");
  EXPECT_EQ(VCardResultParser::decodeQuotedPrintable("=80 5", Opt("windows-1252")), "\u20ac 5");
  // Unknown names fall back to UTF-8; invalid bytes become U+FFFD.
  EXPECT_EQ(VCardResultParser::decodeQuotedPrintable("=C3=A9", Opt("X-UNKNOWN")), "\u00e9");
  EXPECT_EQ(VCardResultParser::decodeQuotedPrintable("a=FFb", Opt("UTF-8")), "a\ufffdb");
  // Soft breaks and bare line breaks vanish; malformed escapes are dropped with their two characters.
  EXPECT_EQ(VCardResultParser::decodeQuotedPrintable("a=\r\nb\r\nc", std::nullopt), "abc");
  // A '=' without two characters after it is a soft break at the end of the value.
  EXPECT_EQ(VCardResultParser::decodeQuotedPrintable("a=ZZb=4", std::nullopt), "ab4");
  EXPECT_EQ(VCardResultParser::decodeQuotedPrintable("=", std::nullopt), "");
  EXPECT_EQ(VCardResultParser::decodeQuotedPrintable("x=\u00e9\u00e9y", std::nullopt), "xy");

  auto latin1 = vcard("BEGIN:VCARD\r\nFN;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Ren=E9e\r\n");
  ASSERT_TRUE(latin1);
  EXPECT_EQ(latin1->Names(), Arr({"Ren\u00e9e"}));

  // The continuation test looks back only inside the value: the '=' that ends the parameters of
  // an empty value must not pull the next line into it.
  const std::string text = "NOTE;ENCODING=QUOTED-PRINTABLE;X=:\nTEL:1\n";
  EXPECT_EQ(VCardResultParser::matchVCardPrefixedField("NOTE", text, false, false), std::nullopt);
  EXPECT_EQ(VCardResultParser::matchSingleVCardPrefixedField("TEL", text, true, false), VCardMatch{"1"});
}

TEST(VCardResultParserTest, Helpers) {
  auto matches = VCardResultParser::matchVCardPrefixedField("TEL", "TEL;A;TYPE=B:1\ntel:2\n", true, false);
  ASSERT_TRUE(matches);
  EXPECT_EQ(*matches, (VCardMatches{{"1", "A", "TYPE=B"}, {"2"}}));
  EXPECT_EQ(VCardResultParser::matchSingleVCardPrefixedField("FAX", "TEL:1\n", true, false), std::nullopt);
  // Names with regular-expression characters are literal text.
  auto odd = VCardResultParser::matchVCardPrefixedField("X-A.B", "X-A.B:1\nX-AxB:2\n", true, false);
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->size(), 1u);

  EXPECT_EQ(VCardResultParser::toPrimaryValue(std::nullopt), std::nullopt);
  EXPECT_EQ(VCardResultParser::toPrimaryValues(std::nullopt), std::nullopt);
  EXPECT_EQ(VCardResultParser::toTypes(std::nullopt), std::nullopt);
  EXPECT_TRUE(VCardResultParser::isLikeVCardDate("2024-0101"));
  EXPECT_FALSE(VCardResultParser::isLikeVCardDate("2024-01-01\n"));

  VCardMatches names{{"Doe;John;Quincy;Mr.;III;extra"}, {"Single"}, {";;;;"}};
  VCardResultParser::formatNames(names);
  EXPECT_EQ(names[0][0], "Mr. John Quincy Doe III;extra");
  EXPECT_EQ(names[0][1], "Doe;John;Quincy;Mr.;III;extra");
  EXPECT_EQ(names[1][0], "Single");
  EXPECT_EQ(names[2][0], "");
}
