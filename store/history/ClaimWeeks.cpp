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

ClaimWeekTally::ClaimWeekTally(const CalendarDate& firstEnd, const CalendarDate& lastEnd, Weekday weekEnds,
                               std::size_t kept, std::function<void(ClaimWeek&&)> done)
    : firstEnd_(DaysFromEpoch(firstEnd)), lastEnd_(DaysFromEpoch(lastEnd)), weekEnds_(weekEnds), kept_(kept),
      done_(std::move(done)), weekEnd_(firstEnd_) {
    week_.ends = firstEnd;
}

CalendarDate ClaimWeekTally::From() const { return DateFromDays(firstEnd_ - 13); }

void ClaimWeekTally::FinishBefore(long end) {
    while (weekEnd_ < end && weekEnd_ <= lastEnd_) {
        week_.days = static_cast<int>(days_.size());
        done_(std::move(week_));
        week_ = ClaimWeek{};
        weekEnd_ += 7;
        week_.ends = DateFromDays(weekEnd_);
        days_.clear();
        previous_ = std::move(employers_);
        employers_.clear();
    }
}

void ClaimWeekTally::Add(const Contact& c) {
    const long end = DaysFromEpoch(WeekEnding(c.date, weekEnds_));
    // The week before the first, for its employers only.
    if (end == firstEnd_ - 7) {
        if (IsEmployerContact(c.method)) previous_.insert(EmployerOf(c));
        return;
    }
    if (end < firstEnd_ || end > lastEnd_) return;
    FinishBefore(end);
    ++week_.count;
    if (week_.contacts.size() < kept_) week_.contacts.push_back(c);
    if (!IsEmployerContact(c.method)) {
        ++week_.activities;
        return;
    }
    ++week_.employerContacts;
    days_.insert(DaysFromEpoch(c.date));
    const std::string employer = EmployerOf(c);
    if (previous_.contains(employer) && employers_.insert(employer).second) week_.again.push_back(Cp437ToUtf8(c.shop.name));
    employers_.insert(employer);
}

void ClaimWeekTally::Finish() { FinishBefore(lastEnd_ + 1); }

std::vector<ClaimWeek> ClaimWeeks(const ContactHistory& history, const CalendarDate& firstEnd,
                                  const CalendarDate& lastEnd, Weekday weekEnds) {
    std::vector<ClaimWeek> weeks;
    ClaimWeekTally tally(firstEnd, lastEnd, weekEnds, history.contacts.size(),
                         [&](ClaimWeek&& week) { weeks.push_back(std::move(week)); });
    std::vector<const Contact*> inOrder;
    for (const Contact& c : history.contacts) inOrder.push_back(&c);
    std::stable_sort(inOrder.begin(), inOrder.end(), [](const Contact* a, const Contact* b) { return a->date < b->date; });
    for (const Contact* c : inOrder) tally.Add(*c);
    tally.Finish();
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
