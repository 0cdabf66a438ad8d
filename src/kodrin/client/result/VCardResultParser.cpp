// vCard parsing.
#include "kodrin/client/result/VCardResultParser.h"

#include <map>

#include "kodrin/client/result/AddressBookParsedResult.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/common/Regex.h"
#include "kodrin/core/Utf8.h"

namespace Kodrin::Client::Result {

namespace {

// Caseless and tested only at offset 0, so a vCard must open the text.
const Common::Regex& BEGIN_VCARD() {
  static const Common::Regex regex("BEGIN:VCARD", Common::Regex::CASELESS);
  return regex;
}
// Eight digits with optional hyphens: "1980-01-31" and "19800131" pass, "1980-1-31" does not.
const Common::Regex& VCARD_LIKE_DATE() {
  static const Common::Regex regex(R"(\A(?:\d{4}-?\d{2}-?\d{2})\z)");
  return regex;
}
// A CR LF followed by one space or tab is a folded line; removing all three joins the pieces.
const Common::Regex& CR_LF_SPACE_TAB() {
  static const Common::Regex regex("\r\n[ \t]");
  return regex;
}
// The escapes \n and \N, which become a line feed.
const Common::Regex& NEWLINE_ESCAPE() {
  static const Common::Regex regex(R"(\\[nN])");
  return regex;
}
// A backslash before a comma, semicolon or backslash; the replacement keeps only the captured
// character.
const Common::Regex& VCARD_ESCAPES() {
  static const Common::Regex regex(R"(\\([,;\\]))");
  return regex;
}
// A run of semicolons without a backslash in front; the whole run becomes one line feed, so "a;;b"
// turns into "a" and "b" on two lines.
const Common::Regex& UNESCAPED_SEMICOLONS() {
  static const Common::Regex regex(R"((?<!\\);+)");
  return regex;
}
// Splits a GEO value into latitude and longitude.
const Common::Regex& SEMICOLON_OR_COMMA() {
  static const Common::Regex regex("[;,]");
  return regex;
}

// The field-start expression for a prefix: at the start of the text or of a line, the name in
// any letter case, optional parameters, then ':'.
Common::Regex fieldExpression(std::string_view prefix) {
  // For "TEL" the pattern is (?:^|\n)TEL(?:;([^:]*))?: compiled without regard to case, so
  // "tel;TYPE=CELL:" matches and group 1 holds "TYPE=CELL".
  std::string pattern = "(?:^|\n)";
  for (char c : prefix) {
    // The name is literal text: quote ASCII punctuation (never a byte of a multi-byte character).
    bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                 static_cast<unsigned char>(c) >= 0x80;
    if (!plain) pattern += '\\';
    pattern += c;
  }
  pattern += "(?:;([^:]*))?:";
  return Common::Regex(pattern, Common::Regex::CASELESS);
}

// The field names this library asks for, compiled once; other names are compiled per call.
const std::map<std::string, Common::Regex, std::less<>>& KNOWN_FIELDS() {
  // Built once on the first call; std::less<> lets matchVCardPrefixedField look a name up by
  // string_view without building a std::string.
  static const std::map<std::string, Common::Regex, std::less<>> fields = [] {
    std::map<std::string, Common::Regex, std::less<>> map;
    for (const char* name :
         {"FN",      "N",     "NICKNAME", "TEL",      "EMAIL",     "NOTE",     "ADR",
          "ORG",     "BDAY",  "TITLE",    "URL",      "IMPP",      "GEO",      "SUMMARY",
          "DTSTART", "DTEND", "DURATION", "LOCATION", "ORGANIZER", "ATTENDEE", "DESCRIPTION"}) {
      map.emplace(name, fieldExpression(name));
    }
    return map;
  }();
  return fields;
}

// Bytes in the named character set as UTF-8; UTF-8 when no name is given or the name is not one
// the conversion module knows.
std::string decodeBytes(const std::vector<std::uint8_t>& bytes, const OptionalString& charset) {
  // The named charset is tried first, then UTF-8, and only when both fail are the raw bytes sent
  // through toCodePoints and toUtf8.
  if (charset) {
    if (auto text = Common::CharacterSets::decode(bytes, *charset)) return std::move(*text);
  }
  if (auto text = Common::CharacterSets::decode(bytes, "UTF-8")) return std::move(*text);
  return toUtf8(toCodePoints(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

// Turns each unescaped semicolon run into a line feed and trims the result, so a leading ";" does
// not leave an empty first line.
std::string replaceDividers(const std::string& element) {
  return ResultParser::trim(UNESCAPED_SEMICOLONS().replaceAll(element, "\n"));
}

}  // namespace

// Each field is searched independently over the whole text, so the order of lines in the card does
// not matter.
std::shared_ptr<ParsedResult> VCardResultParser::parse(const Kodrin::Result& result) const {
  // Although we should insist on the raw text ending with "END:VCARD", there's no reason to throw
  // out everything else we parsed just because this was omitted.
  const auto& text = result.Text();
  if (!text) return nullptr;
  const std::string& rawText = *text;
  if (!BEGIN_VCARD().matchAt(rawText, 0)) return nullptr;

  // A field whose value is empty produces no match, so an empty FN line alone still lets N be
  // used.
  auto names = matchVCardPrefixedField("FN", rawText, true, false);
  if (!names) {
    // If no display names found, look for regular name fields and format them.
    names = matchVCardPrefixedField("N", rawText, true, false);
    // formatNames puts the readable form in front of each N value, where toPrimaryValues takes it.
    if (names) formatNames(*names);
  }
  auto nicknameString = matchSingleVCardPrefixedField("NICKNAME", rawText, true, false);
  OptionalStringArray nicknames;
  if (nicknameString) {
    StringArray pieces;
    // The first NICKNAME value is split at every comma, and empty pieces are kept: "Bob,,Rob"
    // gives "Bob", "" and "Rob".
    std::string_view rest = nicknameString->front();
    while (true) {
      auto comma = rest.find(',');
      pieces.emplace_back(rest.substr(0, comma));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    nicknames = std::move(pieces);
  }
  auto phoneNumbers = matchVCardPrefixedField("TEL", rawText, true, false);
  auto emails = matchVCardPrefixedField("EMAIL", rawText, true, false);
  // NOTE is the one field read without trimming.
  auto note = matchSingleVCardPrefixedField("NOTE", rawText, false, false);
  // Address and organisation components are separated by semicolons; the divider flag turns them
  // into lines.
  auto addresses = matchVCardPrefixedField("ADR", rawText, true, true);
  auto org = matchSingleVCardPrefixedField("ORG", rawText, true, true);
  auto birthday = matchSingleVCardPrefixedField("BDAY", rawText, true, false);
  // A birthday that is not date-like, such as "--0131", is dropped.
  if (birthday && !isLikeVCardDate(birthday->front())) birthday.reset();
  auto title = matchSingleVCardPrefixedField("TITLE", rawText, true, false);
  auto urls = matchVCardPrefixedField("URL", rawText, true, false);
  auto instantMessenger = matchSingleVCardPrefixedField("IMPP", rawText, true, false);
  auto geoString = matchSingleVCardPrefixedField("GEO", rawText, true, false);
  OptionalStringArray geo;
  if (geoString) {
    // Kept only when the value splits into exactly two parts: "37.38;-122.08" gives both, "1;2;3"
    // gives none.
    auto parts = SEMICOLON_OR_COMMA().split(geoString->front());
    if (parts.size() == 2) geo = std::move(parts);
  }
  return std::make_shared<AddressBookParsedResult>(
      toPrimaryValues(names), std::move(nicknames), std::nullopt, toPrimaryValues(phoneNumbers),
      toTypes(phoneNumbers), toPrimaryValues(emails), toTypes(emails), toPrimaryValue(instantMessenger),
      toPrimaryValue(note), toPrimaryValues(addresses), toTypes(addresses), toPrimaryValue(org),
      toPrimaryValue(birthday), toPrimaryValue(title), toPrimaryValues(urls), std::move(geo));
}

// Known names reuse their precompiled pattern; any other name is compiled into compiled for this
// call only. Each match holds the value first, then every raw parameter string of that line.
std::optional<VCardMatches> VCardResultParser::matchVCardPrefixedField(std::string_view prefix,
                                                                       std::string_view rawText, bool trim,
                                                                       bool parseFieldDivider) {
  const auto& known = KNOWN_FIELDS();
  auto found = known.find(prefix);
  std::optional<Common::Regex> compiled;
  if (found == known.end()) compiled.emplace(fieldExpression(prefix));
  const Common::Regex& expression = found != known.end() ? found->second : *compiled;

  VCardMatches matches;
  std::size_t i = 0;
  const std::size_t max = rawText.size();
  while (i < max) {
    // At i - 1 so that the line feed which ended the previous field can start this one.
    auto match = expression.search(rawText, i > 0 ? i - 1 : 0);
    if (!match) break;
    // match->end() is just past the ':', where the value begins.
    i = match->end();

    VCardMatch metadata;
    bool quotedPrintable = false;
    OptionalString quotedPrintableCharset;
    if (match->hasGroup(1)) {
      std::string_view parameters = match->group(1);
      // Every parameter is kept verbatim as metadata; ENCODING=QUOTED-PRINTABLE switches decoding
      // on, and CHARSET is recorded whatever the encoding but used only by the quoted-printable
      // path.
      while (true) {
        auto semicolon = parameters.find(';');
        std::string_view parameter = parameters.substr(0, semicolon);
        metadata.emplace_back(parameter);
        auto equals = parameter.find('=');
        if (equals != std::string_view::npos) {
          std::string_view key = parameter.substr(0, equals);
          std::string_view value = parameter.substr(equals + 1);
          if (equalsIgnoreCase(key, "ENCODING") && equalsIgnoreCase(value, "QUOTED-PRINTABLE")) {
            quotedPrintable = true;
          } else if (equalsIgnoreCase(key, "CHARSET")) {
            quotedPrintableCharset = std::string(value);
          }
        }
        if (semicolon == std::string_view::npos) break;
        parameters.remove_prefix(semicolon + 1);
      }
    }

    const std::size_t matchStart = i;  // the value starts here
    bool terminated = false;
    // Finds the line feed that ends the value, going past folds and soft breaks. Example:
    // "NOTE:a\r\n b\r\nX" continues past "\r\n " and ends at the second line feed.
    while ((i = rawText.find('\n', i)) != std::string_view::npos) {
      if (i + 1 < max && (rawText[i + 1] == ' ' || rawText[i + 1] == '\t')) {
        // Steps over the line feed and the space or tab that mark the fold.
        i += 2;  // a folded line: the value goes on after the space or tab
      } else if (quotedPrintable && ((i >= matchStart + 1 && rawText[i - 1] == '=') ||
                                     (i >= matchStart + 2 && rawText[i - 2] == '='))) {
        // A soft line break ("=" before CR LF). Only the value's own characters are looked at, so
        // the '=' of a parameter can never make the line before the value a continuation.
        ++i;
      } else {
        terminated = true;
        break;
      }
    }

    if (!terminated) {
      // No line feed after the value: the field is incomplete, and so is the text.
      break;
    }
    // A field with an empty value adds no entry, but the scan goes on to the next line.
    if (i > matchStart) {
      std::size_t valueEnd = i;
      // Only one carriage return directly before the line feed is removed.
      if (rawText[valueEnd - 1] == '\r') --valueEnd;  // back up over the CR of CR LF
      std::string element(rawText.substr(matchStart, valueEnd - matchStart));
      // Trimming comes before decoding, so a space written as "=20" survives it.
      if (trim) element = ResultParser::trim(element);
      if (quotedPrintable) {
        // Dividers are replaced after decoding so that semicolons written as escapes also split
        // components.
        element = decodeQuotedPrintable(element, quotedPrintableCharset);
        if (parseFieldDivider) element = replaceDividers(element);
      } else {
        // Dividers are replaced before unescaping, while "\;" still has its backslash and is kept
        // as a literal semicolon.
        if (parseFieldDivider) element = replaceDividers(element);
        // Unfolding comes first, so an escape broken across a fold is whole before the escape
        // patterns look for it.
        element = CR_LF_SPACE_TAB().replaceAll(element, "");
        element = NEWLINE_ESCAPE().replaceAll(element, "\n");
        element = VCARD_ESCAPES().replaceAll(element, "$1");
      }
      VCardMatch fieldMatch;
      // Value at index 0 and parameters after it, the layout that toPrimaryValue, toPrimaryValues
      // and toTypes read.
      fieldMatch.reserve(1 + metadata.size());
      fieldMatch.push_back(std::move(element));
      for (auto& parameter : metadata) fieldMatch.push_back(std::move(parameter));
      matches.push_back(std::move(fieldMatch));
    }
    // Steps past the line feed; the next search starts one before i, on that line feed, so
    // (?:^|\n) can match the following field.
    ++i;
  }
  if (matches.empty()) return std::nullopt;
  return matches;
}

// Only the first matching field is returned; its parameters come with it.
std::optional<VCardMatch> VCardResultParser::matchSingleVCardPrefixedField(std::string_view prefix,
                                                                           std::string_view rawText,
                                                                           bool trim,
                                                                           bool parseFieldDivider) {
  auto values = matchVCardPrefixedField(prefix, rawText, trim, parseFieldDivider);
  if (!values) return std::nullopt;
  return std::move(values->front());
}

// Bytes from =hh escapes collect in fragmentBuffer and are decoded together in the charset when a
// plain character arrives or the value ends, so "=C3=A9" in UTF-8 becomes one character. Raw CR
// and LF are dropped, which removes soft line breaks.
std::string VCardResultParser::decodeQuotedPrintable(std::string_view value, const OptionalString& charset) {
  std::u32string chars = toCodePoints(value);
  const std::size_t length = chars.size();
  std::string result;
  result.reserve(value.size());
  std::vector<std::uint8_t> fragmentBuffer;
  for (std::size_t i = 0; i < length; ++i) {
    char32_t c = chars[i];
    switch (c) {
      case U'\r':
      case U'\n':
        break;
      case U'=':
        // Needs two characters after the '='; otherwise the '=' is dropped and what follows is
        // copied: "a=4" at the end gives "a4".
        if (i + 2 < length) {
          char32_t nextChar = chars[i + 1];
          // '=' before CR or LF is a soft break: the '=' is dropped here and the line end in later
          // passes.
          if (nextChar != U'\r' && nextChar != U'\n') {
            int firstDigit = parseHexDigit(nextChar);
            int secondDigit = parseHexDigit(chars[i + 2]);
            // A malformed escape is dropped: assume it was wrongly encoded.
            if (firstDigit >= 0 && secondDigit >= 0)
              fragmentBuffer.push_back(static_cast<std::uint8_t>((firstDigit << 4) + secondDigit));
            // The two characters after '=' are skipped even when they are not hexadecimal.
            i += 2;
          }
        }
        break;
      default:
        // Pending bytes are written before the plain character so the output keeps the order of
        // the input.
        maybeAppendFragment(fragmentBuffer, charset, result);
        appendUtf8(result, c);
    }
  }
  // Flushes bytes from escapes that end the value.
  maybeAppendFragment(fragmentBuffer, charset, result);
  return result;
}

// Does nothing for an empty buffer; clearing it keeps the same bytes from being decoded twice.
void VCardResultParser::maybeAppendFragment(std::vector<std::uint8_t>& fragmentBuffer,
                                            const OptionalString& charset, std::string& result) {
  if (fragmentBuffer.empty()) return;
  result += decodeBytes(fragmentBuffer, charset);
  fragmentBuffer.clear();
}

// The first element of a match is its value.
OptionalString VCardResultParser::toPrimaryValue(const std::optional<VCardMatch>& list) {
  if (!list || list->empty()) return std::nullopt;
  return list->front();
}

// Absent stays absent, but fields whose values are all empty give an empty array rather than
// nullopt.
OptionalStringArray VCardResultParser::toPrimaryValues(const std::optional<VCardMatches>& lists) {
  if (!lists) return std::nullopt;
  StringArray result;
  result.reserve(lists->size());
  for (const auto& list : *lists) {
    if (!list.empty() && !list.front().empty()) result.push_back(list.front());
  }
  return result;
}

// One entry per field: the first parameter that is either bare or TYPE= decides.
// "TEL;VALUE=uri;TYPE=home" gives "home", "TEL;PREF=1;HOME" gives "HOME", and a field with neither
// gets no type.
OptionalNullableStringArray VCardResultParser::toTypes(const std::optional<VCardMatches>& lists) {
  if (!lists) return std::nullopt;
  NullableStringArray result;
  result.reserve(lists->size());
  for (const auto& list : *lists) {
    OptionalString type;
    for (std::size_t i = 1; i < list.size(); ++i) {
      const std::string& metadatum = list[i];
      auto equals = metadatum.find('=');
      if (equals == std::string::npos) {
        // Bare parameter ("HOME"): take it as the type.
        type = metadatum;
        break;
      }
      if (equalsIgnoreCase(std::string_view(metadatum).substr(0, equals), "TYPE")) {
        type = metadatum.substr(equals + 1);
        break;
      }
    }
    result.push_back(std::move(type));
  }
  return result;
}

// Used only to vet the birthday value.
bool VCardResultParser::isLikeVCardDate(std::string_view value) {
  return VCARD_LIKE_DATE().isMatch(value);
}

// Example: N value "Doe;John;Q;Dr;Jr" gives family Doe, given John, additional Q, prefix Dr and
// suffix Jr, written in the order prefix, given, additional, family, suffix as "Dr John Q Doe Jr".
void VCardResultParser::formatNames(VCardMatches& names) {
  for (auto& list : names) {
    if (list.empty()) continue;
    const std::string& name = list.front();
    // family; given; additional; prefix; suffix (the fifth takes the rest)
    std::array<OptionalString, 5> components;
    std::size_t start = 0;
    std::size_t componentIndex = 0;
    std::size_t end;
    // Splitting stops after the fourth semicolon, so the fifth component keeps the rest,
    // semicolons included; components after the last one found stay absent.
    while (componentIndex < components.size() - 1 && (end = name.find(';', start)) != std::string::npos) {
      components[componentIndex++] = name.substr(start, end - start);
      start = end + 1;
    }
    components[componentIndex] = name.substr(start);
    std::string newName;
    newName.reserve(100);
    for (std::size_t index : {3, 1, 2, 0, 4}) maybeAppendComponent(components, index, newName);
    // Inserted in front, the formatted name becomes the primary value and the raw N value moves to
    // index 1.
    list.insert(list.begin(), ResultParser::trim(newName));
  }
}

// Absent or empty components are skipped and single spaces separate the rest, so "Doe;;;;" formats
// as "Doe".
void VCardResultParser::maybeAppendComponent(const std::array<OptionalString, 5>& components, std::size_t i,
                                             std::string& newName) {
  if (i >= components.size() || !components[i] || components[i]->empty()) return;
  if (!newName.empty()) newName += ' ';
  newName += *components[i];
}

}  // namespace Kodrin::Client::Result
