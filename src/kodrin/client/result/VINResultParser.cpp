// Vehicle identification numbers: 17 characters, a check digit at position 9, and the fields
// of the world manufacturer identifier, descriptor and identifier sections.
#include "kodrin/client/result/VINResultParser.h"

#include "kodrin/client/result/VINParsedResult.h"
#include "kodrin/common/Regex.h"

namespace Kodrin::Client::Result {

namespace {

// Found anywhere in the text and removed before the length check, not just rejected.
const Common::Regex& IOQ() {
  static const Common::Regex regex("[IOQ]");
  return regex;
}

const Common::Regex& AZ09() {
  // Anchored at both ends, so exactly 17 uppercase letters or digits pass; lowercase is rejected.
  static const Common::Regex regex(R"(\A(?:[A-Z0-9]{17})\z)");
  return regex;
}

// Transliteration of the characters to the values the check digit is computed over; nullopt for
// a character that has none.
std::optional<int> vinCharValue(char c) {
  // Letters fold into 1..9 in three runs: 'A' is 1, 'J' is 1, 'S' is 2 and 'Z' is 9.
  if (c >= 'A' && c <= 'I') return (c - 'A') + 1;
  if (c >= 'J' && c <= 'R') return (c - 'J') + 1;
  if (c >= 'S' && c <= 'Z') return (c - 'S') + 2;
  if (c >= '0' && c <= '9') return c - '0';
  return std::nullopt;
}

int vinPositionWeight(int position) {
  // Weights run 8 down to 2 for positions 1 to 7, then 10 for position 8 and 0 for the check-digit
  // position 9; positions 10 to 17 get 9 down to 2.
  if (position >= 1 && position <= 7) return 9 - position;
  if (position == 8) return 10;
  if (position == 9) return 0;
  return 19 - position;  // positions 10..17
}

char checkChar(int remainder) {
  // The remainder is 0 to 10, and 10 is written as 'X'.
  return remainder < 10 ? static_cast<char>('0' + remainder) : 'X';
}

std::optional<bool> checkChecksum(std::string_view vin) {
  int sum = 0;
  for (int i = 0; i < 17; ++i) {
    auto value = vinCharValue(vin[static_cast<std::size_t>(i)]);
    if (!value) return std::nullopt;
    sum += vinPositionWeight(i + 1) * *value;
  }
  // Index 8 is position 9. Because its own weight is 0, the check character does not affect the
  // sum it is compared with.
  return vin[8] == checkChar(sum % 11);
}

std::optional<int> modelYear(char c) {
  // The code at index 9 maps to a year. 'K' gives 1989, '1' gives 2001 and 'A' gives 2010; letters
  // not listed give nullopt and reject the VIN.
  if (c >= 'E' && c <= 'H') return (c - 'E') + 1984;
  if (c >= 'J' && c <= 'N') return (c - 'J') + 1988;
  if (c == 'P') return 1993;
  if (c >= 'R' && c <= 'T') return (c - 'R') + 1994;
  if (c >= 'V' && c <= 'Y') return (c - 'V') + 1997;
  if (c >= '1' && c <= '9') return (c - '1') + 2001;
  if (c >= 'A' && c <= 'D') return (c - 'A') + 2010;
  return std::nullopt;
}

OptionalString countryCode(std::string_view wmi) {
  char c1 = wmi[0];
  char c2 = wmi[1];
  auto in = [](char c, char low, char high) { return c >= low && c <= high; };
  switch (c1) {
    case '1':
    case '4':
    case '5':
      return "US";
    case '2':
      return "CA";
    case '3':
      if (in(c2, 'A', 'W')) return "MX";
      break;
    case '9':
      if (in(c2, 'A', 'E') || in(c2, '3', '9')) return "BR";
      break;
    case 'J':
      if (in(c2, 'A', 'T')) return "JP";
      break;
    case 'K':
      if (in(c2, 'L', 'R')) return "KO";
      break;
    case 'L':
      return "CN";
    case 'M':
      if (in(c2, 'A', 'E')) return "IN";
      break;
    case 'S':
      if (in(c2, 'A', 'M')) return "UK";
      if (in(c2, 'N', 'T')) return "DE";
      break;
    case 'V':
      if (in(c2, 'F', 'R')) return "FR";
      if (in(c2, 'S', 'W')) return "ES";
      break;
    case 'W':
      return "DE";
    case 'X':
      if (c2 == '0' || in(c2, '3', '9')) return "RU";
      break;
    case 'Z':
      if (in(c2, 'A', 'R')) return "IT";
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<ParsedResult> VINResultParser::parse(const Kodrin::Result& result) const {
  // Only Code 39 symbols are read as VINs.
  if (result.BarcodeFormat() != BarcodeFormat::CODE_39) return nullptr;
  const auto& text = result.Text();
  if (!text) return nullptr;
  // I, O and Q never occur in a VIN (too easily confused with 1 and 0).
  std::string rawText = trim(IOQ().replaceAll(*text, ""));
  if (!AZ09().isMatch(rawText)) return nullptr;
  auto valid = checkChecksum(rawText);
  if (!valid || !*valid) return nullptr;
  auto year = modelYear(rawText[9]);
  if (!year) return nullptr;
  std::string wmi = rawText.substr(0, 3);
  auto country = countryCode(wmi);
  // The descriptor section is indices 3 to 8, including the check digit. The identifier section is
  // indices 9 to 16, the attributes are indices 3 to 7, the plant is index 10 and the serial is
  // everything from index 11 on.
  return std::make_shared<VINParsedResult>(rawText, wmi, rawText.substr(3, 6), rawText.substr(9, 8),
                                           std::move(country), rawText.substr(3, 5), *year, rawText[10],
                                           rawText.substr(11));
}

}  // namespace Kodrin::Client::Result
