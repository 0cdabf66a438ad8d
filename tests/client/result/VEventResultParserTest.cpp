// iCalendar events: dates, UTC conversion, durations, and the fields around them.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "ParseTestSupport.h"
#include "kodrin/client/result/CalendarParsedResult.h"
#include "kodrin/client/result/VEventResultParser.h"
#include "kodrin/core/Errors.h"
#include "support/ExpectError.h"

using namespace Kodrin::Client::Result;
using namespace KodrinTest;

namespace {

using DateTime = CalendarParsedResult::DateTime;

// Sets TZ for the lifetime of the object and restores the previous value.
class ScopedTimeZone {
 public:
  // TZ is read into previous_ before setenv runs, because setenv may replace the storage that
  // getenv's pointer refers to. tzset then makes later local-time conversions in this process use
  // the new zone.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // An empty previous_ means TZ was not set before, so it is unset again rather than given a
  // value. tzset runs again so conversions return to the restored zone.
  ~ScopedTimeZone() {
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // Copying is deleted so that only one object can restore a given saved TZ value.
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  // Holds the TZ value in force before construction, or nothing if TZ was unset.
  std::optional<std::string> previous_;
};

// Builds the expected value from wall-clock fields counted on local_days, with no zone shift, so
// it matches times the parser has already turned into local time. For example, at(1970, 1, 2) is
// 86400000 ms. Hours, minutes and seconds are added as durations, so a value past its range
// carries into the next unit: at(2024, 1, 15, 24) equals at(2024, 1, 16).
DateTime at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
  using namespace std::chrono;
  auto date = local_days{year{y} / month{mo} / day{d}};
  return DateTime{
      duration_cast<milliseconds>((date + hours{h} + minutes{mi} + seconds{s}).time_since_epoch())};
}

// Puts each field on its own CRLF-ended line, in the given order, between the calendar and event
// begin and end lines.
std::string event(std::initializer_list<const char*> fields) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n";
  for (const char* field : fields) {
    text += field;
    text += "\r\n";
  }
  return text + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Tests assert on the returned pointer before dereferencing it.
std::shared_ptr<const CalendarParsedResult> calendar(const std::string& text) {
  return parseAs<CalendarParsedResult>(text);
}

}  // namespace

// A DURATION added to a date-only start gives a computed end at midnight of the next day: 15 March
// plus P1D is 16 March 00:00. That end is not all-day, so the display shows its time, unlike the
// start.
TEST(VEventResultParserTest, AllDayEventWithDuration) {
  auto holiday = calendar(event({"SUMMARY:Holiday", "DTSTART;VALUE=DATE:20240315", "DURATION:P1D"}));
  ASSERT_TRUE(holiday);
  EXPECT_EQ(holiday->Start(), at(2024, 3, 15));
  EXPECT_TRUE(holiday->isStartAllDay());
  ASSERT_TRUE(holiday->End());
  EXPECT_EQ(*holiday->End(), at(2024, 3, 16));
  EXPECT_FALSE(holiday->isEndAllDay());  // computed, not written as a date
  EXPECT_EQ(holiday->DisplayResult(), "Holiday\nFriday, 15 March 2024\nSaturday, 16 March 2024 00:00:00");

  // The start has no VALUE=DATE parameter, yet the eight-digit form alone is still treated as a
  // date. An end written as a date stays all-day and is shown without a time.
  auto withEnd = calendar(event({"DTSTART:20240101", "DTEND:20240103"}));
  ASSERT_TRUE(withEnd);
  EXPECT_TRUE(withEnd->isEndAllDay());
  EXPECT_EQ(*withEnd->End(), at(2024, 1, 3));
  // With no SUMMARY, the display begins with the start date.
  EXPECT_EQ(withEnd->DisplayResult(), "Monday, 01 January 2024\nWednesday, 03 January 2024");
}

// Times ending in Z are converted into the zone set by TZ. For example, in EST5EDT, 10:00Z in
// January is 05:00, and in July, under daylight time, it is 06:00. JST-9 has no daylight rule, so
// both seasons give 19:00.
TEST(VEventResultParserTest, UtcStartIsShownInLocalTime) {
  const std::string winter = event({"DTSTART:20240115T100000Z", "DTEND:20240115T113000Z"});
  const std::string summer = event({"DTSTART:20240715T100000Z"});
  const std::string local = event({"DTSTART:20240115T100000"});
  struct Zone {
    const char* tz;
    int winterHour, summerHour;
  };
  // POSIX zone rules, so the test needs no time-zone database.
  for (const Zone& zone : {Zone{"UTC0", 10, 10}, Zone{"EST5EDT,M3.2.0,M11.1.0", 5, 6},
                           Zone{"CET-1CEST,M3.5.0,M10.5.0/3", 11, 12}, Zone{"JST-9", 19, 19}}) {
    ScopedTimeZone scoped(zone.tz);
    auto w = calendar(winter);
    ASSERT_TRUE(w) << zone.tz;
    EXPECT_EQ(w->Start(), at(2024, 1, 15, zone.winterHour)) << zone.tz;
    // The end, 11:30Z, shifts by the same offset as the start, so it is one hour and thirty
    // minutes after the expected start hour.
    EXPECT_EQ(*w->End(), at(2024, 1, 15, zone.winterHour + 1, 30)) << zone.tz;
    EXPECT_FALSE(w->isStartAllDay());
    auto s = calendar(summer);
    ASSERT_TRUE(s) << zone.tz;
    EXPECT_EQ(s->Start(), at(2024, 7, 15, zone.summerHour)) << zone.tz;
    // The summer event has neither DTEND nor DURATION, so it has no end.
    EXPECT_EQ(s->End(), std::nullopt);
    // A time without 'Z' is local already and never shifted.
    auto l = calendar(local);
    ASSERT_TRUE(l) << zone.tz;
    EXPECT_EQ(l->Start(), at(2024, 1, 15, 10)) << zone.tz;
  }
  {
    // Crossing midnight backwards into the previous year.
    ScopedTimeZone scoped("EST5EDT,M3.2.0,M11.1.0");
    // 03:00Z minus five hours is 22:00, which rolls the day, month and year back to 31 December
    // 2023.
    EXPECT_EQ(CalendarParsedResult::parseDate("20240101T030000Z"), at(2023, 12, 31, 22));
  }
}

// parseDurationMS returns milliseconds, using 604800000 per week and 86400000 per day, or -1 for
// anything it rejects. Both "P" and "PT" with no units give 0. Lower case, a sign, a trailing
// space and a missing P are all rejected.
TEST(VEventResultParserTest, Durations) {
  struct Case {
    const char* text;
    std::int64_t ms;
  };
  const Case cases[] = {
      {"P2W", 2 * 604800000LL},
      {"P3D", 3 * 86400000LL},
      {"PT4H", 4 * 3600000LL},
      {"PT90M", 90 * 60000LL},
      {"PT45S", 45000},
      {"P1W2DT3H4M5S", 604800000LL + 2 * 86400000LL + 3 * 3600000LL + 4 * 60000LL + 5000},
      {"P", 0},
      {"PT", 0},
      {"P1H", -1},  // hours need the T
      {"1D", -1},
      {"P1D ", -1},
      {"p1d", -1},
      {"P-1D", -1},
      // 2^63 ms is just over 15 250 284 452 weeks: larger values give no duration, never a wrapped one.
      {"P15250284453W", -1},
      {"P15250284452W", 15250284452LL * 604800000LL},
      {"P99999999999999999999S", -1},
      {"P15250284452W99999999D", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CalendarParsedResult::parseDurationMS(Opt(c.text)), c.ms) << c.text;
  // An absent duration gives -1, the same as an invalid one.
  EXPECT_EQ(CalendarParsedResult::parseDurationMS(std::nullopt), -1);

  // A start of 14:00 plus PT1H30M gives an end of 15:30 on the same day.
  auto meeting = calendar(event({"DTSTART:20240520T140000", "DURATION:PT1H30M"}));
  ASSERT_TRUE(meeting);
  EXPECT_EQ(*meeting->End(), at(2024, 5, 20, 15, 30));
  // 30 December 2024 plus one week and twelve hours is 6 January 2025 at 12:00. Weeks and time
  // parts combine, and the end crosses into a new year.
  auto week = calendar(event({"DTSTART:20241230", "DURATION:P1WT12H"}));
  ASSERT_TRUE(week);
  EXPECT_EQ(*week->End(), at(2025, 1, 6, 12));
  // An end given outright wins over a duration.
  auto both = calendar(event({"DTSTART:20240520T140000", "DTEND:20240520T143000", "DURATION:PT8H"}));
  ASSERT_TRUE(both);
  EXPECT_EQ(*both->End(), at(2024, 5, 20, 14, 30));
  // Invalid or overflowing durations leave the end open; so does an end past year 9999.
  for (const char* duration : {"DURATION:P1X", "DURATION:P15250284453W", "DURATION:P2D"}) {
    auto open = calendar(event({"DTSTART:99991231", duration}));
    ASSERT_TRUE(open) << duration;
    EXPECT_EQ(open->End(), std::nullopt) << duration;
  }
  // 23:59:59 on 31 December 9999 is still accepted, so the upper limit includes that last second.
  auto lastMoment = calendar(event({"DTSTART:99991231", "DURATION:PT23H59M59S"}));
  ASSERT_TRUE(lastMoment);
  EXPECT_EQ(*lastMoment->End(), at(9999, 12, 31, 23, 59, 59));
}

// Each malformed start makes the whole text parse as some other result type. The cases are:
// dashes, month 13, 30 February, 29 February in a non-leap year, year 0000, hour 24, minute 60,
// second 60, missing seconds, lower-case t or z, an empty value and full-width digits.
TEST(VEventResultParserTest, InvalidDatesAreNotEvents) {
  for (const char* start :
       {"2024-01-15", "20241315", "20240230", "20230229", "00000101", "20240115T240000", "20240115T236000",
        "20240115T235960", "20240115T1000", "20240115t100000", "20240115T100000z", "", "２０２４０１１５"}) {
    std::string text = event({"SUMMARY:x", (std::string("DTSTART:") + start).c_str()});
    EXPECT_NE(parse(text)->Type(), ParsedResultType::CALENDAR) << start;
  }
  // The exception message repeats the rejected input after the prefix.
  EXPECT_THROW_MSG(CalendarParsedResult::parseDate("2024"), Kodrin::ArgumentException,
                   "no date format: 2024");
  // The same check is written out by hand: FAIL runs only if parseDate returns instead of
  // throwing.
  try {
    CalendarParsedResult::parseDate("2024-01-01");
    FAIL();
  } catch (const Kodrin::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "no date format: 2024-01-01");
  }
  // Leap day and the limits of the range.
  EXPECT_EQ(CalendarParsedResult::parseDate("20240229"), at(2024, 2, 29));
  // Year 1 is the lowest year accepted.
  EXPECT_EQ(CalendarParsedResult::parseDate("00010101"), at(1, 1, 1));
  EXPECT_EQ(CalendarParsedResult::parseDate("99991231T235959"), at(9999, 12, 31, 23, 59, 59));
  {
    // Converted to local time, the first moment of year 10000 is out of range too.
    ScopedTimeZone scoped("JST-9");
    // 23:00Z plus nine hours is 08:00 on 1 January 10000, so the date throws after conversion even
    // though the written date is in range.
    EXPECT_THROW(CalendarParsedResult::parseDate("99991231T230000Z"), Kodrin::ArgumentException);
  }

  VEventResultParser parser;
  // Both BEGIN:VEVENT and DTSTART are required: leaving out either one gives nullptr.
  EXPECT_EQ(parser.parse(resultOf("BEGIN:VEVENT\r\nSUMMARY:no start\r\nEND:VEVENT\r\n")), nullptr);
  EXPECT_EQ(parser.parse(resultOf("SUMMARY:x\r\nDTSTART:20240101\r\n")), nullptr);
}

// UTC0 keeps the Z times at 14:00 and 15:00 for display. Escaped commas and \n are unescaped. The
// mailto scheme is stripped in either case, a bare address is kept, and parameters such as CN and
// ROLE do not appear in the values.
TEST(VEventResultParserTest, CalendarExportFields) {
  ScopedTimeZone scoped("UTC0");
  auto review =
      calendar(event({"DTSTART:20240520T140000Z", "DTEND:20240520T150000Z", "SUMMARY:Project review",
                      "LOCATION:Room 4\\, Building B", "DESCRIPTION:Agenda:\\nStatus\\nRisks",
                      "ORGANIZER;CN=Alice:mailto:alice@example.com",
                      "ATTENDEE;CN=Bob;ROLE=REQ-PARTICIPANT:mailto:bob@example.com",
                      "ATTENDEE;CN=Carol:MAILTO:carol@example.com", "ATTENDEE:dave@example.com",
                      "GEO:37.386013;-122.082932"}));
  ASSERT_TRUE(review);
  EXPECT_EQ(review->Summary(), Opt("Project review"));
  EXPECT_EQ(review->Location(), Opt("Room 4, Building B"));
  EXPECT_EQ(review->Description(), Opt("Agenda:\nStatus\nRisks"));
  EXPECT_EQ(review->Organizer(), Opt("alice@example.com"));
  EXPECT_EQ(review->Attendees(), Arr({"bob@example.com", "carol@example.com", "dave@example.com"}));
  EXPECT_DOUBLE_EQ(review->Latitude(), 37.386013);
  EXPECT_DOUBLE_EQ(review->Longitude(), -122.082932);
  // The display order is summary, start, end, location, organizer, each attendee, then
  // description.
  EXPECT_EQ(
      review->DisplayResult(),
      "Project review\nMonday, 20 May 2024 14:00:00\nMonday, 20 May 2024 15:00:00\nRoom 4, Building B\n"
      "alice@example.com\nbob@example.com\ncarol@example.com\ndave@example.com\nAgenda:\nStatus\nRisks");

  auto noGeo = calendar(event({"DTSTART:20240520"}));
  ASSERT_TRUE(noGeo);
  // Without GEO, both coordinates are NaN. Without attendees, Attendees() is empty rather than an
  // empty list.
  EXPECT_TRUE(std::isnan(noGeo->Latitude()));
  EXPECT_TRUE(std::isnan(noGeo->Longitude()));
  EXPECT_EQ(noGeo->Attendees(), std::nullopt);

  VEventResultParser parser;
  // A malformed GEO rejects the whole event, not just the coordinates. The cases are a comma
  // separator, a non-number, a missing part, three parts and a NaN literal.
  for (const char* geo : {"GEO:37.38,-122.08", "GEO:abc;1", "GEO:1;", "GEO:1;2;3", "GEO:nan;1"}) {
    EXPECT_EQ(parser.parse(resultOf(event({"DTSTART:20240520", geo}))), nullptr) << geo;
  }
  // With true, only the date is formatted. With false, the time follows a T. Years are padded to
  // four digits, so year 987 is written 0987.
  EXPECT_EQ(CalendarParsedResult::formatIso(true, at(2024, 3, 5)), "2024-03-05");
  EXPECT_EQ(CalendarParsedResult::formatIso(false, at(987, 3, 5, 7, 8, 9)), "0987-03-05T07:08:09");
}
