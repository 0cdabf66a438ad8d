// Calendar result: iCalendar dates and durations, parsed without any locale.
#include "kodrin/client/result/CalendarParsedResult.h"

#include <array>
#include <charconv>
#include <ctime>

#include "kodrin/common/Regex.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::Client::Result {

namespace {

using namespace std::chrono;

// The pattern is anchored at both ends and accepts exactly 8, 15 or 16 characters: eight digits,
// optionally followed by 'T' and six digits, optionally followed by 'Z'. The function-local static
// is compiled once, on first use.
const Common::Regex& DATE_TIME() {
  static const Common::Regex regex(R"(\A(?:[0-9]{8}(T[0-9]{6}Z?)?)\z)");
  return regex;
}

// Groups 1 to 5 are weeks, days, hours, minutes and seconds, in the same order as the unit table
// below. Every part is optional, so "P" or "PT" alone matches and gives 0 ms.
const Common::Regex& RFC2445_DURATION() {
  static const Common::Regex regex(
      R"(\A(?:P(?:(\d+)W)?(?:(\d+)D)?(?:T(?:(\d+)H)?(?:(\d+)M)?(?:(\d+)S)?)?)\z)");
  return regex;
}

// Milliseconds per week, day, hour, minute and second.
constexpr std::array<std::int64_t, 5> RFC2445_DURATION_FIELD_UNITS = {604800000, 86400000, 3600000, 60000,
                                                                      1000};

// Indexed by weekday::c_encoding, where 0 is Sunday.
constexpr std::array<const char*, 7> DAY_NAMES = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> MONTH_NAMES = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};

// The last representable moment, 9999-12-31 23:59:59.999.
constexpr CalendarParsedResult::DateTime MAX_DATE{local_days{year{10000} / January / 1}.time_since_epoch() -
                                                  milliseconds{1}};

// Marked noreturn, so callers can use it as an exit without a following return.
[[noreturn]] void noDateFormat(std::string_view when) {
  throw ArgumentException("no date format: " + std::string(when));
}

// Does no checking, so the caller must guarantee digits and bounds. "1234" builds up as 1, 12,
// 123, 1234.
int digitsAt(std::string_view text, std::size_t offset, std::size_t count) {
  int value = 0;
  for (std::size_t i = offset; i < offset + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// The hour, minute and second fields stay 0 for a date-only value, which means midnight.
struct Fields {
  int year, month, day, hour, minute, second;
};

// The instant named by the fields, refusing dates and times that do not exist.
std::optional<local_seconds> toLocalSeconds(const Fields& f) {
  // The year is limited to what four digits and fourDigits can show.
  if (f.year < 1 || f.year > 9999) return std::nullopt;
  year_month_day ymd{year{f.year}, month{static_cast<unsigned>(f.month)}, day{static_cast<unsigned>(f.day)}};
  // ok() refuses month 0 or 13, day 0, and days past the month's end, leap years included.
  if (!ymd.ok()) return std::nullopt;
  // The parts come from digits, so they are never negative; this line refuses hour 24, minute 60
  // and second 60.
  if (f.hour > 23 || f.minute > 59 || f.second > 59) return std::nullopt;
  return local_days{ymd} + hours{f.hour} + minutes{f.minute} + seconds{f.second};
}

// Keeps only the last two digits: 123 gives "23".
std::string twoDigits(unsigned value) {
  std::string text(2, '0');
  text[0] = static_cast<char>('0' + value / 10 % 10);
  text[1] = static_cast<char>('0' + value % 10);
  return text;
}

// Pads on the left with zeros and keeps the last four digits: 42 gives "0042".
std::string fourDigits(int value) {
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i, value /= 10)
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  return text;
}

// " HH:mm:ss" style time of day after the given separator.
void appendTimeOfDay(std::string& text, char separator, CalendarParsedResult::DateTime date) {
  // floor<days> gives local midnight even before the epoch, so the difference is the time of day.
  // Milliseconds are dropped from the output.
  hh_mm_ss time{date - floor<days>(date)};
  text += separator;
  text += twoDigits(static_cast<unsigned>(time.hours().count()));
  text += ':';
  text += twoDigits(static_cast<unsigned>(time.minutes().count()));
  text += ':';
  text += twoDigits(static_cast<unsigned>(time.seconds().count()));
}

}  // namespace

// parseDate throws from the initializer list, so no object is built for a bad start. startAllDay_
// is true only for an 8-character start string, and endAllDay_ is false whenever there is no end
// string.
CalendarParsedResult::CalendarParsedResult(OptionalString summary, const std::string& startString,
                                           const OptionalString& endString,
                                           const OptionalString& durationString, OptionalString location,
                                           OptionalString organizer, OptionalStringArray attendees,
                                           OptionalString description, double latitude, double longitude)
    : ParsedResult(ParsedResultType::CALENDAR),
      summary_(std::move(summary)),
      start_(parseDate(startString)),
      startAllDay_(startString.size() == 8),
      endAllDay_(endString && endString->size() == 8),
      location_(std::move(location)),
      organizer_(std::move(organizer)),
      attendees_(std::move(attendees)),
      description_(std::move(description)),
      latitude_(latitude),
      longitude_(longitude) {
  // An explicit end string wins, and the duration is then ignored; a bad end string throws.
  if (endString) {
    end_ = parseDate(*endString);
  } else {
    // parseDurationMS returns -1 for absent or unusable input, so no end is set. The upper bound
    // keeps start_ plus the duration at or below MAX_DATE; for example, "PT1H30M" adds 5400000 ms.
    std::int64_t durationMS = parseDurationMS(durationString);
    // An end past the last representable date is treated like an unusable duration.
    if (durationMS >= 0 && durationMS <= (MAX_DATE - start_).count())
      end_ = start_ + milliseconds{durationMS};
  }

  // The order is summary, start, end, location, organizer, attendees, then description; a missing
  // end adds nothing.
  std::string& result = displayResultValue_;
  maybeAppend(summary_, result);
  maybeAppend(formatDate(startAllDay_, start_), result);
  if (end_) maybeAppend(formatDate(endAllDay_, *end_), result);
  maybeAppend(location_, result);
  maybeAppend(organizer_, result);
  maybeAppend(attendees_, result);
  maybeAppend(description_, result);
}

CalendarParsedResult::DateTime CalendarParsedResult::parseDate(std::string_view when) {
  if (!DATE_TIME().isMatch(when)) noDateFormat(when);
  // The expression admits only ASCII digits, 'T' and 'Z', so the positions below are fixed.
  Fields fields{digitsAt(when, 0, 4), digitsAt(when, 4, 2), digitsAt(when, 6, 2), 0, 0, 0};
  if (when.size() > 8) {
    fields.hour = digitsAt(when, 9, 2);
    fields.minute = digitsAt(when, 11, 2);
    fields.second = digitsAt(when, 13, 2);
  }
  auto parsed = toLocalSeconds(fields);
  if (!parsed) noDateFormat(when);
  // Lengths 8 and 15 are wall-clock times already and are returned unchanged.
  if (when.size() != 16) return DateTime{duration_cast<milliseconds>(parsed->time_since_epoch())};

  // Universal time: the same fields read as UTC, shown in the local zone.
  std::time_t utc = static_cast<std::time_t>(parsed->time_since_epoch().count());
  std::tm local{};
  tzset();  // localtime_r need not look at TZ itself; the zone may have changed since the last call
  if (localtime_r(&utc, &local) == nullptr) noDateFormat(when);
  // The local time is checked again, because the zone shift can move the year outside 1-9999.
  auto converted = toLocalSeconds(
      {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
  if (!converted) noDateFormat(when);
  return DateTime{duration_cast<milliseconds>(converted->time_since_epoch())};
}

// Returns -1 for an absent string or one that does not match. Otherwise it sums each present part
// times its unit: "P1W2D" gives 604800000 + 2 × 86400000 = 777600000.
std::int64_t CalendarParsedResult::parseDurationMS(const OptionalString& durationString) {
  if (!durationString) return -1;
  auto match = RFC2445_DURATION().search(*durationString);
  if (!match) return -1;
  std::int64_t durationMS = 0;
  for (std::size_t i = 0; i < RFC2445_DURATION_FIELD_UNITS.size(); ++i) {
    std::string_view field = match->group(static_cast<int>(i) + 1);
    // An empty group is a part the duration left out.
    if (field.empty()) continue;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars fails on a number too large for int64, and that makes the whole duration -1.
    if (ec != std::errc() || end != field.data() + field.size()) return -1;
    std::int64_t fieldMS = 0;
    // Both the multiplication and the running sum are checked for overflow, so the result is never
    // a wrapped value.
    if (__builtin_mul_overflow(value, RFC2445_DURATION_FIELD_UNITS[i], &fieldMS)) return -1;
    if (__builtin_add_overflow(durationMS, fieldMS, &durationMS)) return -1;
  }
  return durationMS;
}

// Writes the weekday name, a comma, the two-digit day, the month name and the four-digit year,
// then the time of day unless the date is all-day; milliseconds are never shown.
std::string CalendarParsedResult::formatDate(bool allDay, DateTime date) {
  auto days = floor<std::chrono::days>(date);
  year_month_day ymd{days};
  std::string text = DAY_NAMES[weekday{days}.c_encoding()];
  text += ", ";
  text += twoDigits(static_cast<unsigned>(ymd.day()));
  text += ' ';
  text += MONTH_NAMES[static_cast<unsigned>(ymd.month()) - 1];
  text += ' ';
  text += fourDigits(static_cast<int>(ymd.year()));
  if (!allDay) appendTimeOfDay(text, ' ', date);
  return text;
}

// Writes year-month-day with a 'T' before the time; there is no zone suffix, because DateTime is
// local wall-clock time.
std::string CalendarParsedResult::formatIso(bool allDay, DateTime date) {
  year_month_day ymd{floor<days>(date)};
  std::string text = fourDigits(static_cast<int>(ymd.year()));
  text += '-';
  text += twoDigits(static_cast<unsigned>(ymd.month()));
  text += '-';
  text += twoDigits(static_cast<unsigned>(ymd.day()));
  if (!allDay) appendTimeOfDay(text, 'T', date);
  return text;
}

}  // namespace Kodrin::Client::Result
