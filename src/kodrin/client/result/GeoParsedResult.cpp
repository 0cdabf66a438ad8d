// Geographic result: its URI forms and display text, all written locale-independently.
#include "kodrin/client/result/GeoParsedResult.h"

#include <charconv>
#include <cmath>

namespace Kodrin::Client::Result {

namespace {

constexpr const char* MAPS_URI_PREFIX = "https://maps.google.com/?ll=";

// The shortest decimal text that reads back as the same double, never in exponent form.
std::string generalNumber(double value) {
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

// At least one and at most twelve decimals ("0.0###########").
std::string displayNumber(double value) {
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 12);
  if (ec != std::errc()) return "0.0";
  std::string text(buffer, end);
  auto dot = text.find('.');
  if (dot != std::string::npos) {
    auto last = text.find_last_not_of('0');
    text.erase(std::max(last + 1, dot + 2));
  }
  // A tiny negative value rounds to zero; show it without a sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// "latitude,longitude", as both URI forms write the position.
std::string position(double latitude, double longitude) {
  return generalNumber(latitude) + ',' + generalNumber(longitude);
}

}  // namespace

GeoParsedResult::GeoParsedResult(double latitude, double longitude, double altitude, OptionalString query)
    : ParsedResult(ParsedResultType::GEO),
      latitude_(latitude),
      longitude_(longitude),
      altitude_(altitude),
      query_(std::move(query)) {
  std::string& result = displayResultValue_;
  result += displayNumber(latitude_);
  result += ", ";
  result += displayNumber(longitude_);
  if (altitude_ > 0.0) {
    result += ", ";
    result += displayNumber(altitude_);
    result += 'm';
  }
  if (query_) {
    result += " (";
    result += *query_;
    result += ')';
  }
}

std::string GeoParsedResult::getGeoURI() const {
  std::string result = "geo:" + position(latitude_, longitude_);
  if (altitude_ > 0.0) {
    result += ',';
    result += generalNumber(altitude_);
  }
  if (query_) {
    result += '?';
    result += *query_;
  }
  return result;
}

int GeoParsedResult::zoomForAltitude(double altitude) noexcept {
  constexpr int MAX_STEPS = 18;
  // Thousands of feet; every doubling of height widens the view by one zoom step.
  double thousandsOfFeet = std::floor(altitude * 3.28 / 1000.0);
  // Any height of 2^18 thousand feet or more already needs every step; stopping here also keeps
  // absurd altitudes from overflowing the integer arithmetic below.
  if (!(thousandsOfFeet < static_cast<double>(1 << MAX_STEPS))) return 19 - MAX_STEPS;
  int k = static_cast<int>(thousandsOfFeet);
  int n = 0;
  while (k > 1 && n < MAX_STEPS) {
    k >>= 1;
    ++n;
  }
  return 19 - n;
}

std::string GeoParsedResult::getGoogleMapsURI() const {
  std::string result = MAPS_URI_PREFIX + position(latitude_, longitude_);
  if (altitude_ > 0.0) {
    result += "&z=";
    result += std::to_string(zoomForAltitude(altitude_));
  }
  return result;
}

}  // namespace Kodrin::Client::Result
