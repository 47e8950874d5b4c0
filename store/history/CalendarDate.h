#pragma once
// Days of the civil calendar and the date a shop was last sent a résumé:
// the record's three two-byte parts LastSent1..3 hold month, day and
// two-digit year, shown as MM/DD/YY. Two-digit years are read as POSIX
// reads them: 69-99 are 19xx, 00-68 are 20xx. What the screens, the
// contact history and the command line all count days with.

#include <chrono>
#include <compare>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "store/records/JobShopRecord.h"

namespace vocatrek {

// A day of the civil calendar; ordered by time.
struct CalendarDate {
    int year = 0, month = 0, day = 0;
    bool operator==(const CalendarDate&) const = default;
    auto operator<=>(const CalendarDate&) const = default;
};

// The day counts and the calendar's rules are <chrono>'s, over its
// years -32767 to 32767 (every four-digit year and more).

// The date as <chrono> has it (a letter's {Date}). Pre: the year fits a
// std::chrono::year, the month and day a byte each.
std::chrono::year_month_day Civil(const CalendarDate& date);

// Days since 1970-01-01 (negative before). Pre: the month is 1 to 12 and
// the day 1 to 255; a day past the month's end counts on into the next.
long DaysFromEpoch(const CalendarDate& date);
// The date days after 1970-01-01: DateFromDays(DaysFromEpoch(d)) == d.
CalendarDate DateFromDays(long days);
// Whether the month has that day (February 29 only in leap years).
bool IsRealDate(const CalendarDate& date);

// The local date at the moment given, by the time zone of the process.
CalendarDate LocalDate(std::time_t at);

// "1996-05-17"; and back, exactly four, two and two digits of a real
// date (none for anything else).
std::string IsoDate(const CalendarDate& date);
std::optional<CalendarDate> ParseIsoDate(std::string_view text);

// "05/17/96": the date as the record's parts and the screens show it.
std::string ShortDate(const CalendarDate& date);
// The date of "MM/DD/YY" (one or two digits each, blanks around a part
// allowed); none when the text is not a real date.
std::optional<CalendarDate> ParseLastSent(std::string_view text);
// A date typed on the command line: YYYY-MM-DD or MM/DD/YY.
std::optional<CalendarDate> ParseTypedDate(std::string_view text);

// What the three parts of a record say: blank, a real date, or something
// else (typed by hand, damaged).
struct LastSent {
    enum class Kind { Never, Date, NotADate };
    Kind kind = Kind::Never;
    CalendarDate date;  // when kind is Date
};
LastSent ReadLastSent(const RecordBytes& record);

// Whether the three parts can hold the date: its two-digit year read
// back as the same year, 1969 to 2068.
bool LastSentCanHold(const CalendarDate& date);

// The record's parts set to the date: "05", "17", "96".
void SetLastSent(JobShopRecord& record, const CalendarDate& date);

}  // namespace vocatrek
