#include "store/history/CalendarDate.h"
#include "text/Words.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace vocatrek {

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

// Exactly n digits.
std::optional<int> Digits(std::string_view text, std::size_t n) {
    if (text.size() != n) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string TwoDigits(int n) {
    char text[4];
    std::snprintf(text, sizeof text, "%02d", ((n % 100) + 100) % 100);
    return text;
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

CalendarDate DateFromDays(long days) {
    // Its inverse, civil_from_days.
    const long z = days + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

bool IsRealDate(const CalendarDate& date) {
    return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

CalendarDate LocalDate(std::time_t at) {
    std::tm local{};
    ::localtime_r(&at, &local);
    return {.year = local.tm_year + 1900, .month = local.tm_mon + 1, .day = local.tm_mday};
}

std::string IsoDate(const CalendarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month % 100, date.day % 100);
    return text;
}

std::optional<CalendarDate> ParseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = Digits(text.substr(0, 4), 4);
    const auto month = Digits(text.substr(5, 2), 2);
    const auto day = Digits(text.substr(8, 2), 2);
    if (!year || !month || !day) return std::nullopt;
    const CalendarDate date{*year, *month, *day};
    if (!IsRealDate(date)) return std::nullopt;
    return date;
}

std::string ShortDate(const CalendarDate& date) {
    return TwoDigits(date.month) + "/" + TwoDigits(date.day) + "/" + TwoDigits(date.year);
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
    if (!IsRealDate(date)) return std::nullopt;
    return date;
}

std::optional<CalendarDate> ParseTypedDate(std::string_view text) {
    if (const auto iso = ParseIsoDate(text)) return iso;
    return ParseLastSent(text);
}

LastSent ReadLastSent(const RecordBytes& record) {
    // Most dates are six digits as the field editor leaves them: read
    // straight from the record, as the text below would read them.
    const char* parts = record.data() + Spec(Field::LastSent1).offset;
    if (std::all_of(parts, parts + 6, [](char c) { return c >= '0' && c <= '9'; })) {
        auto two = [&](int k) { return (parts[2 * k] - '0') * 10 + (parts[2 * k + 1] - '0'); };
        const int year = two(2);
        const CalendarDate date{.year = year >= 69 ? 1900 + year : 2000 + year, .month = two(0), .day = two(1)};
        if (!IsRealDate(date)) return {.kind = LastSent::Kind::NotADate, .date = {}};
        return {.kind = LastSent::Kind::Date, .date = date};
    }
    // Only digits, blanks and slashes make a date, so the parts are read
    // as the code page 437 bytes they are.
    const std::string_view month = TrimTrailingBlanks(FieldBytes(record, Field::LastSent1));
    const std::string_view day = TrimTrailingBlanks(FieldBytes(record, Field::LastSent2));
    const std::string_view year = TrimTrailingBlanks(FieldBytes(record, Field::LastSent3));
    if (month.empty() && day.empty() && year.empty()) return {};
    const std::string text = std::string(month) + "/" + std::string(day) + "/" + std::string(year);
    const auto date = ParseLastSent(text);
    if (!date) return {.kind = LastSent::Kind::NotADate, .date = {}};
    return {.kind = LastSent::Kind::Date, .date = *date};
}

bool LastSentCanHold(const CalendarDate& date) { return date.year >= 1969 && date.year <= 2068; }

void SetLastSent(JobShopRecord& record, const CalendarDate& date) {
    record[Field::LastSent1] = TwoDigits(date.month);
    record[Field::LastSent2] = TwoDigits(date.day);
    record[Field::LastSent3] = TwoDigits(date.year);
}

}  // namespace vocatrek
