#include "store/history/ClaimWeeks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "text/Cp437.h"

namespace vocatrek {

namespace {

constexpr std::array<std::string_view, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                           "Thursday", "Friday", "Saturday"};

// Who an employer contact was with: the shop's Id, or its name for a
// line without one.
std::string EmployerOf(const Contact& contact) {
    return contact.shopId.empty() ? contact.shop.state + contact.shop.name : contact.shopId;
}

std::string Counted(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string UsDate(const CalendarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.month % 100, date.day % 100, date.year % 10000);
    return text;
}

}  // namespace

Weekday WeekdayOf(const CalendarDate& date) {
    // 1970-01-01 was a Thursday.
    const long days = DaysFromEpoch(date);
    return static_cast<Weekday>((((days + 4) % 7) + 7) % 7);
}

std::string_view WeekdayName(Weekday day) { return kWeekdayNames[static_cast<std::size_t>(day)]; }

CalendarDate WeekEnding(const CalendarDate& date, Weekday weekEnds) {
    const int ahead = (static_cast<int>(weekEnds) - static_cast<int>(WeekdayOf(date)) + 7) % 7;
    return DateFromDays(DaysFromEpoch(date) + ahead);
}

std::vector<ClaimWeek> ClaimWeeks(const ContactHistory& history, const CalendarDate& firstEnd,
                                  const CalendarDate& lastEnd, Weekday weekEnds) {
    std::vector<ClaimWeek> weeks;
    for (long end = DaysFromEpoch(firstEnd); end <= DaysFromEpoch(lastEnd); end += 7) {
        ClaimWeek week;
        week.ends = DateFromDays(end);
        weeks.push_back(std::move(week));
    }
    // The week before the first, for its employers only.
    const long before = DaysFromEpoch(firstEnd) - 7;
    std::set<std::string> previous;
    for (const Contact& c : history.contacts) {
        const long end = DaysFromEpoch(WeekEnding(c.date, weekEnds));
        if (end == before && IsEmployerContact(c.method)) previous.insert(EmployerOf(c));
        if (end < DaysFromEpoch(firstEnd) || end > DaysFromEpoch(lastEnd)) continue;
        weeks[static_cast<std::size_t>((end - DaysFromEpoch(firstEnd)) / 7)].contacts.push_back(c);
    }
    for (ClaimWeek& week : weeks) {
        std::stable_sort(week.contacts.begin(), week.contacts.end(),
                         [](const Contact& a, const Contact& b) { return a.date < b.date; });
        std::set<long> days;
        std::set<std::string> employers;
        for (const Contact& c : week.contacts) {
            if (!IsEmployerContact(c.method)) {
                ++week.activities;
                continue;
            }
            ++week.employerContacts;
            days.insert(DaysFromEpoch(c.date));
            const std::string employer = EmployerOf(c);
            if (previous.contains(employer) && employers.insert(employer).second)
                week.again.push_back(Cp437ToUtf8(c.shop.name));
            employers.insert(employer);
        }
        week.days = static_cast<int>(days.size());
        previous = std::move(employers);
    }
    return weeks;
}

std::string WeekLine(const ClaimWeek& week, Weekday weekEnds, const std::optional<int>& minimum) {
    std::string line = "Week ending " + std::string(WeekdayName(weekEnds)) + " " + UsDate(week.ends) + ": " +
                       Counted(week.employerContacts, "employer contact", "employer contacts") + " on " +
                       Counted(week.days, "day", "days");
    if (week.activities > 0) line += ", " + Counted(week.activities, "activity", "activities");
    if (const int shortBy = week.Short(minimum)) line += " \u2014 " + std::to_string(shortBy) + " short of " + std::to_string(*minimum);
    if (!week.again.empty()) {
        line += "; the week before too: ";
        for (std::size_t k = 0; k < week.again.size(); ++k) line += (k == 0 ? "" : ", ") + week.again[k];
    }
    return line;
}

}  // namespace vocatrek
