// A vehicle identification number and the fields it encodes.
#pragma once

#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

// VINResultParser fills it from a 17-character VIN, with each section a substring of that VIN.
class VINParsedResult : public ParsedResult {
 public:
  VINParsedResult(std::string vin, std::string worldManufacturerID, std::string vehicleDescriptorSection,
                  std::string vehicleIdentifierSection, OptionalString countryCode,
                  std::string vehicleAttributes, int modelYear, char plantCode, std::string sequentialNumber);

  const std::string& VIN() const noexcept { return vin_; }
  const std::string& WorldManufacturerID() const noexcept { return worldManufacturerID_; }
  const std::string& VehicleDescriptorSection() const noexcept { return vehicleDescriptorSection_; }
  const std::string& VehicleIdentifierSection() const noexcept { return vehicleIdentifierSection_; }
  const OptionalString& CountryCode() const noexcept { return countryCode_; }
  const std::string& VehicleAttributes() const noexcept { return vehicleAttributes_; }
  int ModelYear() const noexcept { return modelYear_; }
  char PlantCode() const noexcept { return plantCode_; }
  const std::string& SequentialNumber() const noexcept { return sequentialNumber_; }

  // Built on each request: "WMI VDS VIS", then "[country ]year plant serial", each line ended.
  std::string DisplayResult() const override;

 private:
  std::string vin_;
  std::string worldManufacturerID_;
  // Characters 4 to 9 as the parser cuts them, so it includes the check digit.
  std::string vehicleDescriptorSection_;
  // Characters 10 to 17, starting with the model-year code.
  std::string vehicleIdentifierSection_;
  // Absent when the first two characters are not in the parser's country table.
  OptionalString countryCode_;
  // Characters 4 to 8, the descriptor section without its check digit.
  std::string vehicleAttributes_;
  int modelYear_;
  // Character 11, right after the model-year code.
  char plantCode_;
  // Characters 12 to 17.
  std::string sequentialNumber_;
};

}  // namespace Kodrin::Client::Result
