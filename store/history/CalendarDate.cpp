#include "store/history/CalendarDate.h"
#include "text/Words.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace vocatrek {

namespace {

namespace chrono = std::chrono;

// The date as chrono's civil date. chrono keeps a month and a day in a
// byte and a year in 16 bits, so a part beyond them is first checked
// (FitsChrono), never narrowed into another date.
bool FitsChrono(const CalendarDate& date) {
    return date.year >= static_cast<int>(chrono::year::min()) && date.year <= static_cast<int>(chrono::year::max()) &&
           date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 255;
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

std::chrono::year_month_day Civil(const CalendarDate& date) {
    return {chrono::year{date.year}, chrono::month{static_cast<unsigned>(date.month)},
            chrono::day{static_cast<unsigned>(date.day)}};
}

long DaysFromEpoch(const CalendarDate& date) {
    // A day past the month's end counts on into the next month, as chrono
    // counts a year_month_day that is not ok().
    return chrono::sys_days{Civil(date)}.time_since_epoch().count();
}

CalendarDate DateFromDays(long days) {
    const chrono::year_month_day civil{chrono::sys_days{chrono::days{days}}};
    return {.year = static_cast<int>(civil.year()),
            .month = static_cast<int>(static_cast<unsigned>(civil.month())),
            .day = static_cast<int>(static_cast<unsigned>(civil.day()))};
}

bool IsRealDate(const CalendarDate& date) { return FitsChrono(date) && Civil(date).ok(); }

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
