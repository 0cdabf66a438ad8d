// geo: URIs (RFC 5870 style): latitude, longitude, an optional altitude and a query.
#include "kodrin/client/result/GeoResultParser.h"

#include "kodrin/client/result/GeoParsedResult.h"
#include "kodrin/common/Regex.h"

namespace Kodrin::Client::Result {

namespace {
// Built once, on first use; CASELESS lets "GEO:" match. Each number group allows only digits, '-'
// and '.', so text such as "1-2" or ".." can match and is left to the numeric parse below to
// reject.
const Common::Regex& GEO_URL_PATTERN() {
  static const Common::Regex regex(R"(\A(?:geo:([\-0-9.]+),([\-0-9.]+)(?:,([\-0-9.]+))?(?:\?(.*))?)\z)",
                                   Common::Regex::CASELESS);
  return regex;
}
}  // namespace

std::shared_ptr<ParsedResult> GeoResultParser::parse(const Kodrin::Result& result) const {
  const auto& rawText = result.Text();
  if (!rawText) return nullptr;
  auto matcher = GEO_URL_PATTERN().search(*rawText);
  if (!matcher) return nullptr;

  OptionalString query;
  // An empty query after '?' counts as no query, so "geo:1,2?" has none.
  if (!matcher->group(4).empty()) query = std::string(matcher->group(4));

  auto latitude = parseInvariantDouble(matcher->group(1));
  // Latitude must lie in -90..90 and longitude in -180..180, bounds included; "geo:91,0" gives
  // nullptr.
  if (!latitude || *latitude > 90.0 || *latitude < -90.0) return nullptr;
  auto longitude = parseInvariantDouble(matcher->group(2));
  if (!longitude || *longitude > 180.0 || *longitude < -180.0) return nullptr;
  double altitude = 0.0;
  if (!matcher->group(3).empty()) {
    auto parsed = parseInvariantDouble(matcher->group(3));
    // A negative altitude rejects the whole text rather than being clamped to zero.
    if (!parsed || *parsed < 0.0) return nullptr;
    altitude = *parsed;
  }
  return std::make_shared<GeoParsedResult>(*latitude, *longitude, altitude, std::move(query));
}

}  // namespace Kodrin::Client::Result
