// A calendar event from an iCalendar VEVENT.
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>
#include <string_view>

#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

class CalendarParsedResult : public ParsedResult {
 public:
  // A wall-clock time in the local zone (no zone attached), as the event is shown to the user.
  using DateTime = std::chrono::local_time<std::chrono::milliseconds>;

  // Throws ArgumentException ("no date format: ...") when a date is not usable. Without an end,
  // the duration (if valid) is added to the start; a duration that overflows gives no end.
  CalendarParsedResult(OptionalString summary, const std::string& startString,
                       const OptionalString& endString, const OptionalString& durationString,
                       OptionalString location, OptionalString organizer, OptionalStringArray attendees,
                       OptionalString description, double latitude = std::numeric_limits<double>::quiet_NaN(),
                       double longitude = std::numeric_limits<double>::quiet_NaN());

  const OptionalString& Summary() const noexcept { return summary_; }
  DateTime Start() const noexcept { return start_; }
  bool isStartAllDay() const noexcept { return startAllDay_; }
  const std::optional<DateTime>& End() const noexcept { return end_; }
  bool isEndAllDay() const noexcept { return endAllDay_; }
  const OptionalString& Location() const noexcept { return location_; }
  const OptionalString& Organizer() const noexcept { return organizer_; }
  const OptionalStringArray& Attendees() const noexcept { return attendees_; }
  const OptionalString& Description() const noexcept { return description_; }
  // NaN when the event gave no position.
  double Latitude() const noexcept { return latitude_; }
  double Longitude() const noexcept { return longitude_; }

  // "yyyyMMdd" (midnight), "yyyyMMdd'T'HHmmss" (local) or the same with 'Z' (UTC, converted to
  // the local zone). Years outside 1-9999 and impossible dates or times are refused with
  // ArgumentException "no date format: <text>".
  static DateTime parseDate(std::string_view when);
  // An RFC 2445 duration ("P1W", "PT1H30M") in milliseconds; -1 when absent, malformed or too large.
  static std::int64_t parseDurationMS(const OptionalString& durationString);
  // The display form: "dddd, dd MMMM yyyy" for an all-day date, with " HH:mm:ss" otherwise.
  static std::string formatDate(bool allDay, DateTime date);
  // ISO 8601 ("2024-03-01" all-day, "2024-03-01T09:30:00" otherwise), for machine output.
  static std::string formatIso(bool allDay, DateTime date);

 private:
  OptionalString summary_;
  DateTime start_;
  bool startAllDay_;
  std::optional<DateTime> end_;
  bool endAllDay_;
  OptionalString location_;
  OptionalString organizer_;
  OptionalStringArray attendees_;
  OptionalString description_;
  double latitude_;
  double longitude_;
};

}  // namespace Kodrin::Client::Result
