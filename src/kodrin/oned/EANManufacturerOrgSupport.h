// EANManufacturerOrgSupport: the country or region that issued an EAN-13/UPC-A number, from its
// first three digits (the GS1 prefix).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Kodrin::OneD {

class EANManufacturerOrgSupport {
 public:
  // The two-letter identifier of the prefix formed by the first three characters of productCode;
  // nullopt for a prefix without one, and for a code shorter than three digits.
  std::optional<std::string> lookupCountryIdentifier(std::string_view productCode) const;
};

}  // namespace Kodrin::OneD
