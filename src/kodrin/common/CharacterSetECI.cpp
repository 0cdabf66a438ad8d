// The ECI table of character sets (AIM ECI assignments). Rows are registered in order; a later
// registration of the same value or name replaces the earlier one.
#include "kodrin/common/CharacterSetECI.h"

#include <array>
#include <map>

#include "kodrin/common/CharacterSets.h"

namespace Kodrin::Common {

namespace {

struct Registration {
  int value;
  std::array<const char*, 4> names;  // the first is the instance's encoding name
};

// Values 12, 16 and 18 (ISO-8859-10, -14, -16) lead with a neighbouring set so that their
// encoding name is one every converter has; the standard part's own name is still a key.
constexpr Registration REGISTRATIONS[] = {
    {0, {"CP437"}},
    {1, {"ISO-8859-1", "ISO8859_1"}},
    {2, {"CP437"}},
    {3, {"ISO-8859-1", "ISO8859_1"}},
    {4, {"ISO-8859-2", "ISO8859_2"}},
    {5, {"ISO-8859-3", "ISO8859_3"}},
    {6, {"ISO-8859-4", "ISO8859_4"}},
    {7, {"ISO-8859-5", "ISO8859_5"}},
    {8, {"ISO-8859-6", "ISO8859_6"}},
    {9, {"ISO-8859-7", "ISO8859_7"}},
    {10, {"ISO-8859-8", "ISO8859_8"}},
    {11, {"ISO-8859-9", "ISO8859_9"}},
    {12, {"ISO-8859-4", "ISO-8859-10", "ISO8859_10"}},
    {13, {"ISO-8859-11", "ISO8859_11"}},
    {15, {"ISO-8859-13", "ISO8859_13"}},
    {16, {"ISO-8859-1", "ISO-8859-14", "ISO8859_14"}},
    {17, {"ISO-8859-15", "ISO8859_15"}},
    {18, {"ISO-8859-3", "ISO-8859-16", "ISO8859_16"}},
    {20, {"SJIS", "Shift_JIS"}},
    {21, {"WINDOWS-1250", "CP1250"}},
    {22, {"WINDOWS-1251", "CP1251"}},
    {23, {"WINDOWS-1252", "CP1252"}},
    {24, {"WINDOWS-1256", "CP1256"}},
    {25, {"UTF-16BE", "UNICODEBIG"}},
    {26, {"UTF-8", "UTF8"}},
    {27, {"US-ASCII"}},
    {170, {"US-ASCII"}},
    {28, {"BIG5"}},
    {29, {"GB18030", "GB2312", "EUC_CN", "GBK"}},
    {30, {"EUC-KR", "EUC_KR"}},
};

}  // namespace

struct CharacterSetECI::Tables {
  std::map<int, std::shared_ptr<const CharacterSetECI>> VALUE_TO_ECI;
  std::map<std::string, std::shared_ptr<const CharacterSetECI>, std::less<>> NAME_TO_ECI;
};

// Filled once on first use (thread-safe static initialisation) and read-only afterwards.
const CharacterSetECI::Tables& CharacterSetECI::tables() {
  static const Tables instance = [] {
    Tables t;
    for (const Registration& r : REGISTRATIONS) {
      std::shared_ptr<const CharacterSetECI> eci(new CharacterSetECI(r.value, r.names[0]));
      t.VALUE_TO_ECI[r.value] = eci;
      for (const char* name : r.names)
        if (name != nullptr) t.NAME_TO_ECI[name] = eci;
    }
    return t;
  }();
  return instance;
}

std::shared_ptr<const CharacterSetECI> CharacterSetECI::getCharacterSetECIByValue(int value) {
  if (value < 0 || value >= 900) return nullptr;
  const auto& map = tables().VALUE_TO_ECI;
  auto it = map.find(value);
  return it == map.end() ? nullptr : it->second;
}

std::shared_ptr<const CharacterSetECI> CharacterSetECI::getCharacterSetECIByName(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const auto& map = tables().NAME_TO_ECI;
  auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}

namespace {

// Canonical character-set name -> the lowest ECI value whose set it is. ECI 0 and 1 are the
// legacy numbers of CP437 and ISO-8859-1; their current numbers 2 and 3 are the ones to announce.
const std::map<std::string, int, std::less<>>& eciByCanonicalName() {
  static const std::map<std::string, int, std::less<>> table = [] {
    std::map<std::string, int, std::less<>> t;
    for (int value = 2; value < 900; value++) {
      const auto eci = CharacterSetECI::getCharacterSetECIByValue(value);
      if (!eci) continue;
      if (auto canonical = CharacterSets::canonicalName(eci->EncodingName())) t.emplace(*canonical, value);
    }
    return t;
  }();
  return table;
}

}  // namespace

std::optional<int> CharacterSetECI::valueForEncoding(std::string_view encoding) {
  // The same character set may stand under several values (the legacy ones, or a neighbouring set
  // lent as the converter of another standard part); announce the first, current one.
  const std::optional<std::string> canonical = CharacterSets::canonicalName(encoding);
  if (canonical) {
    const auto& table = eciByCanonicalName();
    if (auto it = table.find(*canonical); it != table.end()) return it->second;
  }
  // A name the table registers under a set of another name (ISO-8859-14 converted as such but
  // registered beside ISO-8859-1, GB2312 beside GB18030): the value it is registered with.
  auto eci = getCharacterSetECIByName(encoding);
  if (!eci && canonical) eci = getCharacterSetECIByName(*canonical);
  if (!eci) return std::nullopt;
  return eci->Value();
}

}  // namespace Kodrin::Common
