// The ECI assignments that name a character set, looked up by value or by name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kodrin/common/ECI.h"

namespace Kodrin::Common {

class CharacterSetECI final : public ECI {
 public:
  // The preferred name of the character set, always one CharacterSets can convert.
  const std::string& EncodingName() const noexcept { return encodingName_; }

  // nullptr for values below 0 or from 900 on, and for values without an entry.
  static std::shared_ptr<const CharacterSetECI> getCharacterSetECIByValue(int value);
  // Looks `name` up with its letters a-z raised to upper case, compared exactly against the
  // registered names; nullptr when not found ("sjis" finds 20, "Shift_JIS" does not).
  static std::shared_ptr<const CharacterSetECI> getCharacterSetECIByName(std::string_view name);
  // The ECI value a writer announces for text in `encoding`, under any name the converters know
  // it by ("Shift_JIS" as "SJIS"): the current value where the set has several (3, not the legacy
  // 1, for ISO-8859-1). nullopt for a set without an ECI.
  static std::optional<int> valueForEncoding(std::string_view encoding);

 private:
  // Instances exist only in the table, built on first use.
  struct Tables;
  static const Tables& tables();
  CharacterSetECI(int value, std::string encodingName) : ECI(value), encodingName_(std::move(encodingName)) {}
  std::string encodingName_;
};

}  // namespace Kodrin::Common
