/*
 * Maps an ECI value to its interpretation: range-checks it, then hands values below 900 to the
 * character-set table.
 */
#include "kodrin/common/ECI.h"

#include <string>

#include "kodrin/common/CharacterSetECI.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::Common {

std::shared_ptr<const ECI> ECI::getECIByValue(int value) {
  if (value < 0 || value > 999999) throw ArgumentException("Bad ECI value: " + std::to_string(value));
  if (value < 900) return CharacterSetECI::getCharacterSetECIByValue(value);
  return nullptr;
}

}  // namespace Kodrin::Common
