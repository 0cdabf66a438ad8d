// The kinds of content a decoded text can carry. The numeric values are part of the public interface.
#pragma once

#include <cstdint>
#include <string_view>

namespace Kodrin::Client::Result {

enum class ParsedResultType : std::int32_t {
  ADDRESSBOOK = 0,
  EMAIL_ADDRESS = 1,
  PRODUCT = 2,
  URI = 3,
  TEXT = 4,
  GEO = 5,
  TEL = 6,
  SMS = 7,
  CALENDAR = 8,
  WIFI = 9,
  ISBN = 10,
  VIN = 11,
};

// The member name ("EMAIL_ADDRESS"); an empty view for a value without a name.
constexpr std::string_view toString(ParsedResultType type) noexcept {
  switch (type) {
    case ParsedResultType::ADDRESSBOOK:
      return "ADDRESSBOOK";
    case ParsedResultType::EMAIL_ADDRESS:
      return "EMAIL_ADDRESS";
    case ParsedResultType::PRODUCT:
      return "PRODUCT";
    case ParsedResultType::URI:
      return "URI";
    case ParsedResultType::TEXT:
      return "TEXT";
    case ParsedResultType::GEO:
      return "GEO";
    case ParsedResultType::TEL:
      return "TEL";
    case ParsedResultType::SMS:
      return "SMS";
    case ParsedResultType::CALENDAR:
      return "CALENDAR";
    case ParsedResultType::WIFI:
      return "WIFI";
    case ParsedResultType::ISBN:
      return "ISBN";
    case ParsedResultType::VIN:
      return "VIN";
  }
  return {};
}

}  // namespace Kodrin::Client::Result
