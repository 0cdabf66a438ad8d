// FieldParser: splits general-purpose digits and characters into GS1 application identifiers,
// each written as "(AI)" followed by its data.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Kodrin::OneD::RSS::Expanded::Decoders {

class FieldParser {
 public:
  // The bracketed form of the fields at the start of `rawInformation`; nullopt when it is shorter
  // than two characters, does not begin with a known AI, or a fixed-length field is cut short.
  // Text after the last recognised field that begins with no known AI is left out.
  static std::optional<std::string> parseFieldsInGeneralPurpose(std::string_view rawInformation);
  // The same split, but text it cannot place (an AI missing from the tables, a fixed-length field
  // cut short) is kept as it stands after the fields before it, so no content is lost.
  static std::string parseFieldsKeepingRest(std::string_view rawInformation);

  // How much data follows an AI: exactly `length` characters, or up to `length` when variable.
  struct DataLength {
    bool variable;
    int length;
  };
  // The data length of a two-, three- or four-digit AI, or (plusDigit) of the four-digit AIs
  // whose first three digits are `prefix`; nullopt for an unknown one.
  static std::optional<DataLength> lookup(std::string_view prefix, bool plusDigit = false);
  // The number of AIs in the tables.
  static int tableSize() noexcept;
};

}  // namespace Kodrin::OneD::RSS::Expanded::Decoders
