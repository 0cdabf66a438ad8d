// iCalendar VEVENT blocks, read with the vCard field matcher.
#include "kodrin/client/result/VEventResultParser.h"

#include <limits>

#include "kodrin/client/result/CalendarParsedResult.h"
#include "kodrin/client/result/VCardResultParser.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::Client::Result {

namespace {

// Matches with trimming and without ';' splitting, and keeps only the value of the match, dropping
// its parameters; a match with nothing in it counts as absent.
OptionalString matchSingleVCardPrefixedField(std::string_view prefix, std::string_view rawText) {
  auto values = VCardResultParser::matchSingleVCardPrefixedField(prefix, rawText, true, false);
  if (!values || values->empty()) return std::nullopt;
  return values->front();
}

// Gives the value of each ATTENDEE-style match in order, dropping parameters; nullopt when no line
// matches.
OptionalStringArray matchVCardPrefixedField(std::string_view prefix, std::string_view rawText) {
  auto values = VCardResultParser::matchVCardPrefixedField(prefix, rawText, true, false);
  if (!values || values->empty()) return std::nullopt;
  StringArray result;
  result.reserve(values->size());
  for (const auto& value : *values) result.push_back(value.front());
  return result;
}

// Drops a leading "mailto:" only in all-lowercase or all-uppercase form, so "Mailto:x" is kept
// whole; the 7 is the prefix length.
OptionalString stripMailto(OptionalString s) {
  if (s && (s->starts_with("mailto:") || s->starts_with("MAILTO:"))) s->erase(0, 7);
  return s;
}

}  // namespace

// Returns nullptr unless the text holds "BEGIN:VEVENT" and a DTSTART field; each other field is
// optional and is passed on as absent when missing.
std::shared_ptr<ParsedResult> VEventResultParser::parse(const Kodrin::Result& result) const {
  const auto& text = result.Text();
  if (!text || text->find("BEGIN:VEVENT") == std::string::npos) return nullptr;
  const std::string& rawText = *text;

  auto summary = matchSingleVCardPrefixedField("SUMMARY", rawText);
  auto start = matchSingleVCardPrefixedField("DTSTART", rawText);
  if (!start) return nullptr;
  auto end = matchSingleVCardPrefixedField("DTEND", rawText);
  auto duration = matchSingleVCardPrefixedField("DURATION", rawText);
  auto location = matchSingleVCardPrefixedField("LOCATION", rawText);
  auto organizer = stripMailto(matchSingleVCardPrefixedField("ORGANIZER", rawText));
  auto attendees = matchVCardPrefixedField("ATTENDEE", rawText);
  if (attendees) {
    // Each attendee is present, so stripMailto returns an engaged optional here and the
    // dereference has a value.
    for (auto& attendee : *attendees) attendee = *stripMailto(std::move(attendee));
  }
  auto description = matchSingleVCardPrefixedField("DESCRIPTION", rawText);

  auto geoString = matchSingleVCardPrefixedField("GEO", rawText);
  // NaN stands for "no position" when there is no GEO field.
  double latitude = std::numeric_limits<double>::quiet_NaN();
  double longitude = std::numeric_limits<double>::quiet_NaN();
  if (geoString) {
    auto semicolon = geoString->find(';');
    // A GEO value without ';' rejects the whole event rather than just dropping the position.
    if (semicolon == std::string::npos) return nullptr;
    // Latitude is the text before the first ';', longitude everything after it; if either fails to
    // parse, the result is nullptr.
    auto parsedLatitude = parseInvariantDouble(std::string_view(*geoString).substr(0, semicolon));
    auto parsedLongitude = parseInvariantDouble(std::string_view(*geoString).substr(semicolon + 1));
    if (!parsedLatitude || !parsedLongitude) return nullptr;
    latitude = *parsedLatitude;
    longitude = *parsedLongitude;
  }

  try {
    return std::make_shared<CalendarParsedResult>(
        std::move(summary), *start, end, duration, std::move(location), std::move(organizer),
        std::move(attendees), std::move(description), latitude, longitude);
  } catch (const ArgumentException&) {
    // An unusable date: not an event after all.
    return nullptr;
  }
}

}  // namespace Kodrin::Client::Result
