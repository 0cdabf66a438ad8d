// JSON and display output of parsed content (kodrin read --parse).
#include <gtest/gtest.h>

#include "kodrin/ParsedOutput.h"
#include "kodrin/client/result/ResultParser.h"
#include "kodrin/core/Result.h"

using Kodrin::BarcodeFormat;
using KodrinCli::parsedDisplay;
using KodrinCli::parsedToJson;
using nlohmann::json;

namespace {
// Wraps the text in a Result of the given format, with both optional arguments left empty, parses
// it, and serialises what parseResult points to; the format defaults to QR_CODE and is passed
// through so the product, VIN and ISBN cases can set their own.
json jsonOf(const std::string& text, BarcodeFormat format = BarcodeFormat::QR_CODE) {
  Kodrin::Result result(text, std::nullopt, std::nullopt, format);
  return parsedToJson(*Kodrin::Client::Result::ResultParser::parseResult(result));
}
}  // namespace

TEST(ParsedOutputTest, TypesAndFields) {
  // Each object carries a "type" key beside the fields the parsed result has.
  EXPECT_EQ(jsonOf("hello"), json::parse(R"({"type": "TEXT", "Text": "hello"})"));
  EXPECT_EQ(jsonOf("example.com"),
            json::parse(R"({"type": "URI", "URI": "http://example.com", "PossiblyMaliciousURI": false})"));
  // Hidden is written as false although the text has no H: field.
  EXPECT_EQ(jsonOf("WIFI:S:Home;T:WPA;P:pw;;"),
            json::parse(R"({"type": "WIFI", "Ssid": "Home", "NetworkEncryption": "WPA", "Password": "pw",
                            "Hidden": false})"));
  // Vias line up with Numbers by index: the first number has no via, so its slot is null.
  EXPECT_EQ(jsonOf("sms:1,2;via=x?body=hi"),
            json::parse(R"({"type": "SMS", "Numbers": ["1", "2"], "Vias": [null, "x"], "Body": "hi",
                            "SMSURI": "sms:1,2;via=x?body=hi"})"));
  // The integer coordinates come out as doubles (2 becomes 2.0), the query is the text after '?',
  // and the maps link is built from latitude and longitude alone.
  EXPECT_EQ(
      jsonOf("geo:1.5,2,100?q=x"),
      json::parse(R"({"type": "GEO", "Latitude": 1.5, "Longitude": 2.0, "Altitude": 100.0, "Query": "q=x",
                            "GeoURI": "geo:1.5,2,100?q=x",
                            "GoogleMapsURI": "https://maps.google.com/?ll=1.5,2&z=19"})"));
  // The eight UPC-E digits 01234565 expand to the twelve-digit form 012345000065.
  EXPECT_EQ(
      jsonOf("01234565", BarcodeFormat::UPC_E),
      json::parse(R"({"type": "PRODUCT", "ProductID": "01234565", "NormalizedProductID": "012345000065"})"));
  // AI 3103 gives the weight 001750 with increment 3, its last digit; AI 21 has no field of its
  // own, so it goes under UncommonAIs.
  EXPECT_EQ(jsonOf("(01)98898765432106(3103)001750(21)S1", BarcodeFormat::RSS_EXPANDED),
            json::parse(R"({"type": "PRODUCT", "RawText": "(01)98898765432106(3103)001750(21)S1",
                            "ProductID": "98898765432106", "Weight": "001750", "WeightType": "KG",
                            "WeightIncrement": "3", "UncommonAIs": {"21": "S1"}})"));
  // The 17 characters split into sections of 3, 6 and 8.
  EXPECT_EQ(jsonOf("1M8GDM9AXKP042788", BarcodeFormat::CODE_39),
            json::parse(R"({"type": "VIN", "VIN": "1M8GDM9AXKP042788", "WorldManufacturerID": "1M8",
                            "VehicleDescriptorSection": "GDM9AX", "VehicleIdentifierSection": "KP042788",
                            "CountryCode": "US", "VehicleAttributes": "GDM9A", "ModelYear": 1989,
                            "PlantCode": "P", "SequentialNumber": "042788"})"));
  EXPECT_EQ(jsonOf("9780201379624", BarcodeFormat::EAN_13),
            json::parse(R"({"type": "ISBN", "ISBN": "9780201379624"})"));
  EXPECT_EQ(jsonOf("tel:+1555"), json::parse(R"({"type": "TEL", "Number": "+1555", "TelURI": "tel:+1555"})"));
  EXPECT_EQ(jsonOf("mailto:a@b.c?subject=Hi"),
            json::parse(R"({"type": "EMAIL_ADDRESS", "EmailAddress": "a@b.c", "Subject": "Hi",
                            "MailtoURI": "mailto:a@b.c?subject=Hi"})"));
}

TEST(ParsedOutputTest, ContactsAndEvents) {
  // The second TEL has no TYPE, so PhoneTypes holds null at its index.
  EXPECT_EQ(jsonOf("BEGIN:VCARD\r\nFN:Jane Doe\r\nTEL;TYPE=CELL:1\r\nTEL:2\r\nEND:VCARD\r\n"),
            json::parse(R"({"type": "ADDRESSBOOK", "Names": ["Jane Doe"], "PhoneNumbers": ["1", "2"],
                            "PhoneTypes": ["CELL", null]})"));
  // A date-only start is all-day; DURATION P1D adds one day, giving an End with a time of day that
  // is not all-day.
  EXPECT_EQ(
      jsonOf("BEGIN:VEVENT\r\nSUMMARY:Holiday\r\nDTSTART:20240315\r\nDURATION:P1D\r\nEND:VEVENT\r\n"),
      json::parse(R"({"type": "CALENDAR", "Summary": "Holiday", "Start": "2024-03-15", "isStartAllDay": true,
                            "End": "2024-03-16T00:00:00", "isEndAllDay": false})"));
  // With neither DTEND nor DURATION there is no End key, yet isEndAllDay is still written; GEO
  // splits on the semicolon.
  EXPECT_EQ(jsonOf("BEGIN:VEVENT\r\nDTSTART:20240315T093000\r\nGEO:1.5;-2\r\nEND:VEVENT\r\n"),
            json::parse(R"({"type": "CALENDAR", "Start": "2024-03-15T09:30:00", "isStartAllDay": false,
                            "isEndAllDay": false, "Latitude": 1.5, "Longitude": -2.0})"));
}

TEST(ParsedOutputTest, IllFormedTextStillSerialises) {
  // The bytes 0xE9 and 0xFF are not valid UTF-8; each becomes U+FFFD, so dump does not throw on
  // them.
  json parsed = jsonOf("caf\xe9 \xff");
  EXPECT_EQ(parsed["Text"], "caf\ufffd \ufffd");
  EXPECT_NO_THROW((void)parsed.dump());
}

TEST(ParsedOutputTest, Display) {
  Kodrin::Result result("MECARD:N:Doe,John;TEL:123;;", std::nullopt, std::nullopt, BarcodeFormat::QR_CODE);
  // The MECARD name "Doe,John" is shown as "John Doe", and fields are joined by newlines with none
  // at the end.
  EXPECT_EQ(parsedDisplay(*Kodrin::Client::Result::ResultParser::parseResult(result)), "John Doe\n123");
}

TEST(ParsedOutputTest, DisplayOfGs1ElementStrings) {
  // The product, then one line per field found, the AIs without a field of their own last.
  Kodrin::Result result("(01)98898765432106(3103)001750(15)991231(21)S1", std::nullopt, std::nullopt,
                        BarcodeFormat::RSS_EXPANDED);
  // Lines follow a fixed field order, not the order of the AIs in the text: AI 15's date comes
  // before the weight from 3103.
  EXPECT_EQ(
      parsedDisplay(*Kodrin::Client::Result::ResultParser::parseResult(result)),
      "98898765432106\nBestBeforeDate: 991231\nWeight: 001750\nWeightType: KG\nWeightIncrement: 3\n(21): S1");
}
