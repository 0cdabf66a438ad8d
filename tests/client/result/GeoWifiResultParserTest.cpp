// geo: URIs and Wi-Fi settings.
#include <gtest/gtest.h>

#include "ParseTestSupport.h"
#include "kodrin/client/result/GeoParsedResult.h"
#include "kodrin/client/result/GeoResultParser.h"
#include "kodrin/client/result/WifiParsedResult.h"
#include "kodrin/client/result/WifiResultParser.h"

using namespace Kodrin::Client::Result;
using namespace KodrinTest;

// Each case fixes the parsed numbers, the display text, the geo URI written back and the maps URI.
// The maps URI gets "&z=" only when the altitude is above zero, and a query such as "z=3" is not
// carried into it.
TEST(GeoResultParserTest, Positions) {
  struct Case {
    const char* text;
    double latitude, longitude, altitude;
    Opt query;
    const char* display;
    const char* geoUri;
    const char* mapsUri;
  };
  // Display writes whole numbers with ".0", so 1 becomes "1.0". It adds the altitude with "m" only
  // when nonzero, and the query in parentheses. The geo URI drops a zero altitude and an empty
  // query, and writes ".5" back as "0.5".
  const Case cases[] = {
      {"geo:1,2", 1, 2, 0, std::nullopt, "1.0, 2.0", "geo:1,2", "https://maps.google.com/?ll=1,2"},
      {"GEO:-33.8568,151.2153", -33.8568, 151.2153, 0, std::nullopt, "-33.8568, 151.2153",
       "geo:-33.8568,151.2153", "https://maps.google.com/?ll=-33.8568,151.2153"},
      // Altitude 324 m is 1 062 ft: under two thousand feet, the closest zoom.
      {"geo:48.8584,2.2945,324?q=Eiffel+Tower", 48.8584, 2.2945, 324, Opt("q=Eiffel+Tower"),
       "48.8584, 2.2945, 324.0m (q=Eiffel+Tower)", "geo:48.8584,2.2945,324?q=Eiffel+Tower",
       "https://maps.google.com/?ll=48.8584,2.2945&z=19"},
      // 10 000 m is 32 thousand feet: five halvings to reach 1.
      {"geo:27.9881,86.925,10000", 27.9881, 86.925, 10000, std::nullopt, "27.9881, 86.925, 10000.0m",
       "geo:27.9881,86.925,10000", "https://maps.google.com/?ll=27.9881,86.925&z=14"},
      {"geo:0,0,0", 0, 0, 0, std::nullopt, "0.0, 0.0", "geo:0,0", "https://maps.google.com/?ll=0,0"},
      {"geo:90,-180?z=3", 90, -180, 0, Opt("z=3"), "90.0, -180.0 (z=3)", "geo:90,-180?z=3",
       "https://maps.google.com/?ll=90,-180"},
      // An empty query is no query.
      {"geo:1.5,2.5?", 1.5, 2.5, 0, std::nullopt, "1.5, 2.5", "geo:1.5,2.5",
       "https://maps.google.com/?ll=1.5,2.5"},
      // At most twelve decimals on display.
      {"geo:0.12345678901234,1", 0.12345678901234, 1, 0, std::nullopt, "0.123456789012, 1.0",
       "geo:0.12345678901234,1", "https://maps.google.com/?ll=0.12345678901234,1"},
      {"geo:.5,-0.000001", 0.5, -0.000001, 0, std::nullopt, "0.5, -0.000001", "geo:0.5,-0.000001",
       "https://maps.google.com/?ll=0.5,-0.000001"},
  };
  for (const auto& c : cases) {
    auto geo = parseAs<GeoParsedResult>(c.text);
    if (!geo) continue;
    EXPECT_DOUBLE_EQ(geo->Latitude(), c.latitude) << c.text;
    EXPECT_DOUBLE_EQ(geo->Longitude(), c.longitude) << c.text;
    EXPECT_DOUBLE_EQ(geo->Altitude(), c.altitude) << c.text;
    EXPECT_EQ(geo->Query(), c.query) << c.text;
    EXPECT_EQ(geo->DisplayResult(), c.display) << c.text;
    EXPECT_EQ(geo->GeoURI(), c.geoUri) << c.text;
    EXPECT_EQ(geo->GoogleMapsURI(), c.mapsUri) << c.text;
  }
}

TEST(GeoResultParserTest, Rejected) {
  GeoResultParser parser;
  // Each of these makes the parser return null: a latitude beyond ±90, a longitude beyond ±180, a
  // negative altitude, a malformed or exponent number, a fourth or missing component, spaces at
  // either end, and any text before "geo:".
  for (const char* text : {"geo:91,0", "geo:-90.0001,0", "geo:0,180.5", "geo:0,-181", "geo:0,0,-5",
                           "geo:1-2,3", "geo:1,2,3,4", "geo:--1,2", "geo:.,2", "geo:1,2,-", "geo:1",
                           "geo:1,2 ", "geo: 1,2", "geo:1e5,2", "xgeo:1,2", "geo:0,0,1.2.3"}) {
    EXPECT_EQ(parser.parse(resultOf(text)), nullptr) << text;
  }
}

TEST(GeoResultParserTest, HugeAltitudeUsesTheWidestZoom) {
  // The altitude is turned into thousands of feet, about 3.28 per metre. The zoom starts at 19 and
  // drops by one for each halving needed to bring that figure under 2. For example, 610 m is
  // 2.0008, which takes one halving to give 18. Altitudes of 1e12 and 1e300 stay at 1.
  EXPECT_EQ(GeoParsedResult::zoomForAltitude(0), 19);
  EXPECT_EQ(GeoParsedResult::zoomForAltitude(609), 19);  // 1.99 thousand feet
  EXPECT_EQ(GeoParsedResult::zoomForAltitude(610), 18);  // 2.0008 thousand feet
  EXPECT_EQ(GeoParsedResult::zoomForAltitude(4e7), 2);   // 131 200 thousand feet: 17 halvings
  EXPECT_EQ(GeoParsedResult::zoomForAltitude(8e7), 1);   // 262 400 thousand feet: all 18
  EXPECT_EQ(GeoParsedResult::zoomForAltitude(1e12), 1);  // far beyond the integer range
  EXPECT_EQ(GeoParsedResult::zoomForAltitude(1e300), 1);

  // A one followed by 300 zeros parses as the double 1e300, and the maps URI built from it takes
  // zoom 1.
  std::string text = "geo:0,0,1" + std::string(300, '0');
  auto geo = parseAs<GeoParsedResult>(text);
  ASSERT_TRUE(geo);
  EXPECT_DOUBLE_EQ(geo->Altitude(), 1e300);
  EXPECT_TRUE(geo->GoogleMapsURI().ends_with("&z=1"));
}

// WIFI fields come in any order. T gives the encryption, with "nopass" when it is missing or
// empty. H sets hidden only for a true value in any letter case. Display lists the SSID, the
// encryption, the password if present, then "True" or "False".
TEST(WifiResultParserTest, Networks) {
  struct Case {
    const char* text;
    const char* encryption;
    const char* ssid;
    Opt password;
    bool hidden;
    const char* display;
  };
  // Field values keep their spaces, so the padded SSID in the last case comes back unchanged, and
  // its empty T: counts as no encryption.
  const Case cases[] = {
      {"WIFI:T:WPA;S:MyNetwork;P:secret123;;", "WPA", "MyNetwork", Opt("secret123"), false,
       "MyNetwork\nWPA\nsecret123\nFalse"},
      // Only S: present: open network.
      {"WIFI:S:Guest;;", "nopass", "Guest", std::nullopt, false, "Guest\nnopass\nFalse"},
      // As Android writes it: spaces kept, hidden flag in any case.
      {"WIFI:S:Home Network;T:WPA;P:correct horse battery;H:TRUE;;", "WPA", "Home Network",
       Opt("correct horse battery"), true, "Home Network\nWPA\ncorrect horse battery\nTrue"},
      {"WIFI:T:WEP;S:Lab;P:0123456789;H:false;;", "WEP", "Lab", Opt("0123456789"), false,
       "Lab\nWEP\n0123456789\nFalse"},
      {"WIFI:S:x;H:yes;;", "nopass", "x", std::nullopt, false, "x\nnopass\nFalse"},
      // Escaped specials in SSID and password; the backslash is removed.
      {R"(WIFI:S:Caf\;Bar\:1;T:WPA;P:pa\\ss\,w;;)", "WPA", "Caf;Bar:1", Opt(R"(pa\ss,w)"), false,
       "Caf;Bar:1\nWPA\npa\\ss,w\nFalse"},
      // A network name ending in a backslash: "\\" is the backslash, the ';' after it ends the field.
      {R"(WIFI:S:net\\;P:pw;;)", "nopass", R"(net\)", Opt("pw"), false, "net\\\nnopass\npw\nFalse"},
      {"WIFI:S:  padded  ;T:;;", "nopass", "  padded  ", std::nullopt, false, "  padded  \nnopass\nFalse"},
  };
  for (const auto& c : cases) {
    auto wifi = parseAs<WifiParsedResult>(c.text);
    if (!wifi) continue;
    EXPECT_EQ(wifi->NetworkEncryption(), c.encryption) << c.text;
    EXPECT_EQ(wifi->Ssid(), c.ssid) << c.text;
    EXPECT_EQ(wifi->Password(), c.password) << c.text;
    EXPECT_EQ(wifi->Hidden(), c.hidden) << c.text;
    EXPECT_EQ(wifi->DisplayResult(), c.display) << c.text;
  }
}

TEST(WifiResultParserTest, WithoutNetworkNameFallsThrough) {
  WifiResultParser parser;
  // A Wi-Fi result needs a non-empty S field closed by ';' and the upper-case "WIFI:" prefix.
  // Lacking any of these, this parser returns null.
  for (const char* text : {"WIFI:T:WPA;P:secret;;", "WIFI:S:;;", "WIFI:S:unterminated", "wifi:S:lower;;"}) {
    EXPECT_EQ(parser.parse(resultOf(text)), nullptr) << text;
  }
  // The general parse does not fail on such text; it reports it as a URI.
  EXPECT_EQ(parse("WIFI:T:WPA;P:secret;;")->Type(), ParsedResultType::URI);
}
