// Telephone numbers and text messages.
#include <gtest/gtest.h>

#include "ParseTestSupport.h"
#include "kodrin/client/result/SMSParsedResult.h"
#include "kodrin/client/result/TelParsedResult.h"

using namespace Kodrin::Client::Result;
using namespace KodrinTest;

TEST(TelResultParserTest, Numbers) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"tel:+15551212", "+15551212", "tel:+15551212"},
      {"TEL:+1 555 1212", "+1 555 1212", "tel:+1 555 1212"},
      {"tel:2125551212?call=now", "2125551212", "tel:2125551212?call=now"},
      {"tel:", "", "tel:"},
  };
  for (const auto& [text, number, uri] : cases) {
    auto tel = parseAs<TelParsedResult>(text);
    if (!tel) continue;
    EXPECT_EQ(tel->Number(), number);
    EXPECT_EQ(tel->TelURI(), uri);
    EXPECT_EQ(tel->Title(), std::nullopt);
    EXPECT_EQ(tel->DisplayResult(), number);
  }
  EXPECT_NE(parse("Tel:+15551212")->Type(), ParsedResultType::TEL);
}

TEST(SMSResultParserTest, Messages) {
  struct Case {
    const char* text;
    std::vector<std::string> numbers;
    std::vector<std::optional<std::string>> vias;
    Opt subject;
    Opt body;
    const char* smsUri;
  };
  const Case cases[] = {
      {"sms:+15551212", {"+15551212"}, {std::nullopt}, std::nullopt, std::nullopt, "sms:+15551212"},
      {"sms:+15551212,+15551213;via=Carrier?body=Hello%20there",
       {"+15551212", "+15551213"},
       {std::nullopt, Opt("Carrier")},
       std::nullopt,
       Opt("Hello there"),
       "sms:+15551212,+15551213;via=Carrier?body=Hello there"},
      {"MMS:+15551212?subject=Hi&body=Photo+attached",
       {"+15551212"},
       {std::nullopt},
       Opt("Hi"),
       Opt("Photo attached"),
       "sms:+15551212?body=Photo attached&subject=Hi"},
      // A query without any "=" is no query: the '?' stays part of the number.
      {"sms:+15551212?nothing",
       {"+15551212?nothing"},
       {std::nullopt},
       std::nullopt,
       std::nullopt,
       "sms:+15551212?nothing"},
      {"SMS:123;other", {"123"}, {std::nullopt}, std::nullopt, std::nullopt, "sms:123"},
      {"mms:,", {"", ""}, {std::nullopt, std::nullopt}, std::nullopt, std::nullopt, "sms:,"},
      {"smsto:+15551212:Running late",
       {"+15551212"},
       {std::nullopt},
       std::nullopt,
       Opt("Running late"),
       "sms:+15551212?body=Running late"},
      {"SMSTO:+15551212", {"+15551212"}, {std::nullopt}, std::nullopt, std::nullopt, "sms:+15551212"},
      {"mmsto:123:a:b", {"123"}, {std::nullopt}, std::nullopt, Opt("a:b"), "sms:123?body=a:b"},
      {"MMSTO:123:", {"123"}, {std::nullopt}, std::nullopt, Opt(""), "sms:123?body="},
  };
  for (const auto& c : cases) {
    auto sms = parseAs<SMSParsedResult>(c.text);
    if (!sms) continue;
    EXPECT_EQ(sms->Numbers(), c.numbers) << c.text;
    EXPECT_EQ(sms->Vias(), c.vias) << c.text;
    EXPECT_EQ(sms->Subject(), c.subject) << c.text;
    EXPECT_EQ(sms->Body(), c.body) << c.text;
    EXPECT_EQ(sms->SMSURI(), c.smsUri) << c.text;
  }
}

TEST(SMSResultParserTest, Display) {
  SMSParsedResult sms({"1", "2"}, {std::nullopt, std::nullopt}, Opt("S"), Opt("B"));
  EXPECT_EQ(sms.DisplayResult(), "1\n2\nS\nB");
  EXPECT_EQ(sms.Type(), ParsedResultType::SMS);
  // Fewer routes than numbers never reads past the routes.
  SMSParsedResult uneven({"1", "2"}, {Opt("v")}, std::nullopt, std::nullopt);
  EXPECT_EQ(uneven.SMSURI(), "sms:1;via=v,2");
}
