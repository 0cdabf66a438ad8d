// A geographic position from a geo: URI.
#pragma once

#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

class GeoParsedResult : public ParsedResult {
 public:
  // altitude is 0 when the URI gave none.
  GeoParsedResult(double latitude, double longitude, double altitude, OptionalString query);

  double Latitude() const noexcept { return latitude_; }
  double Longitude() const noexcept { return longitude_; }
  double Altitude() const noexcept { return altitude_; }
  const OptionalString& Query() const noexcept { return query_; }
  std::string GeoURI() const { return getGeoURI(); }
  std::string GoogleMapsURI() const { return getGoogleMapsURI(); }
  std::string getGeoURI() const;
  // A map-service link; a positive altitude chooses a wider zoom, one step per doubling of height.
  std::string getGoogleMapsURI() const;

  // The zoom level for an altitude in metres (19 at ground level, down to 1).
  static int zoomForAltitude(double altitude) noexcept;

 private:
  double latitude_;
  double longitude_;
  double altitude_;
  OptionalString query_;
};

}  // namespace Kodrin::Client::Result
