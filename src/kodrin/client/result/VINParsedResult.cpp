// VIN result.
#include "kodrin/client/result/VINParsedResult.h"

namespace Kodrin::Client::Result {

VINParsedResult::VINParsedResult(std::string vin, std::string worldManufacturerID,
                                 std::string vehicleDescriptorSection, std::string vehicleIdentifierSection,
                                 OptionalString countryCode, std::string vehicleAttributes, int modelYear,
                                 char plantCode, std::string sequentialNumber)
    : ParsedResult(ParsedResultType::VIN),
      vin_(std::move(vin)),
      worldManufacturerID_(std::move(worldManufacturerID)),
      vehicleDescriptorSection_(std::move(vehicleDescriptorSection)),
      vehicleIdentifierSection_(std::move(vehicleIdentifierSection)),
      countryCode_(std::move(countryCode)),
      vehicleAttributes_(std::move(vehicleAttributes)),
      modelYear_(modelYear),
      plantCode_(plantCode),
      sequentialNumber_(std::move(sequentialNumber)) {}

// For fields taken from 1M8GDM9AXKP042788 with country "US", this gives "1M8 GDM9AX KP042788\nUS
// 1989 P 042788\n".
std::string VINParsedResult::DisplayResult() const {
  std::string result;
  // Only the starting capacity; longer fields still append correctly.
  result.reserve(50);
  result += worldManufacturerID_;
  result += ' ';
  result += vehicleDescriptorSection_;
  result += ' ';
  result += vehicleIdentifierSection_;
  result += '\n';
  // With no country code, the second line starts directly with the year.
  if (countryCode_) {
    result += *countryCode_;
    result += ' ';
  }
  result += std::to_string(modelYear_);
  result += ' ';
  result += plantCode_;
  result += ' ';
  result += sequentialNumber_;
  result += '\n';
  return result;
}

}  // namespace Kodrin::Client::Result
