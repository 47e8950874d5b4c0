#include "cli/LastSent.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "cli/FieldText.h"

namespace vocatrek::cli {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// The number in a part of one or two digits with blanks around it.
std::optional<int> Number(std::string_view part) {
    const auto first = part.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = part.find_last_not_of(' ');
    const std::string_view digits = part.substr(first, last - first + 1);
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

long DaysFromEpoch(const CalendarDate& date) {
    // The proleptic Gregorian day count of Howard Hinnant's days_from_civil.
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (date.month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + date.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<long>(era) * 146097 + doe - 719468;
}

std::size_t LastSentBytes(const RecordBytes& record, char (&out)[kLastSentBytes]) {
    const std::string_view parts[] = {TrimTrailingBlanks(FieldBytes(record, Field::LastSent1)),
                                      TrimTrailingBlanks(FieldBytes(record, Field::LastSent2)),
                                      TrimTrailingBlanks(FieldBytes(record, Field::LastSent3))};
    if (parts[0].empty() && parts[1].empty() && parts[2].empty()) return 0;
    std::size_t n = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) out[n++] = '/';
        for (char c : parts[k]) out[n++] = c;
    }
    return n;
}

std::string LastSentText(const RecordBytes& record) {
    char bytes[kLastSentBytes];
    return Cp437TextToUtf8(std::string_view(bytes, LastSentBytes(record, bytes)));
}

std::optional<CalendarDate> ParseLastSent(std::string_view text) {
    const auto slash1 = text.find('/');
    if (slash1 == std::string_view::npos) return std::nullopt;
    const auto slash2 = text.find('/', slash1 + 1);
    if (slash2 == std::string_view::npos || text.find('/', slash2 + 1) != std::string_view::npos)
        return std::nullopt;
    const auto month = Number(text.substr(0, slash1));
    const auto day = Number(text.substr(slash1 + 1, slash2 - slash1 - 1));
    const auto year = Number(text.substr(slash2 + 1));
    if (!month || !day || !year) return std::nullopt;
    const CalendarDate date{.year = *year >= 69 ? 1900 + *year : 2000 + *year, .month = *month, .day = *day};
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > DaysInMonth(date.year, date.month))
        return std::nullopt;
    return date;
}

LastSent ReadLastSent(const RecordBytes& record) {
    // Most dates are six digits as the field editor leaves them: read
    // straight from the record, as the text below would read them.
    const char* parts = record.data() + Spec(Field::LastSent1).offset;
    if (std::all_of(parts, parts + 6, [](char c) { return c >= '0' && c <= '9'; })) {
        auto two = [&](int k) { return (parts[2 * k] - '0') * 10 + (parts[2 * k + 1] - '0'); };
        const int year = two(2);
        const CalendarDate date{.year = year >= 69 ? 1900 + year : 2000 + year, .month = two(0), .day = two(1)};
        if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > DaysInMonth(date.year, date.month))
            return {.kind = LastSent::Kind::NotADate, .date = {}};
        return {.kind = LastSent::Kind::Date, .date = date};
    }
    // The parts are read as code page 437 bytes: only digits, blanks and
    // slashes make a date, and those are the same bytes in UTF-8.
    char bytes[kLastSentBytes];
    const std::size_t n = LastSentBytes(record, bytes);
    if (n == 0) return {};
    const auto date = ParseLastSent(std::string_view(bytes, n));
    if (!date) return {.kind = LastSent::Kind::NotADate, .date = {}};
    return {.kind = LastSent::Kind::Date, .date = *date};
}

std::string IsoDate(const CalendarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month % 100, date.day % 100);
    return text;
}

}  // namespace vocatrek::cli
