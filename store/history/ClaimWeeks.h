#pragma once
// The contact history by claim week, as an unemployment office counts a
// job search: each week ends on one weekday (Saturday unless the claim
// says otherwise) and is named by that date. A week counts its employer
// contacts (every method but Activity), the days they were made on, and
// its work-search activities apart; it is short of the claim's minimum by
// the employer contacts it lacks. A contact with an employer contacted
// the week before too is marked, as some offices refuse those.
// What `vocatrek log --weeks` and the W window show.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/history/CalendarDate.h"
#include "store/history/ContactHistory.h"
#include "store/settings/Settings.h"

namespace vocatrek {

Weekday WeekdayOf(const CalendarDate& date);
// "Saturday".
std::string_view WeekdayName(Weekday day);
// The day that ends the claim week holding date (date itself when it is
// that weekday).
CalendarDate WeekEnding(const CalendarDate& date, Weekday weekEnds);

struct ClaimWeek {
    CalendarDate ends;
    // Of the week, oldest first: the first ones, as many as were asked to
    // be kept, and how many it holds.
    std::vector<Contact> contacts;
    int count = 0;
    int employerContacts = 0;
    int days = 0;        // the days employer contacts were made on
    int activities = 0;
    // The employers (named as their first contact of the week has them)
    // contacted the week before too.
    std::vector<std::string> again;
    // The employer contacts the minimum asks for beyond these (0: met, or no minimum).
    int Short(const std::optional<int>& minimum) const {
        return minimum && employerContacts < *minimum ? *minimum - employerContacts : 0;
    }
};

// The claim weeks from the one ending on firstEnd to the one ending on
// lastEnd, every one of them, tallied from contacts given in the log's
// order (by date, one day's in the order written): each week is handed
// on whole, oldest first, once a contact of a later week comes (or at
// Finish), so only a week and the week before are held at a time.
class ClaimWeekTally {
public:
    // kept: the contacts each week keeps of its own. Pre: both are
    // week-ending days of weekEnds, firstEnd <= lastEnd.
    ClaimWeekTally(const CalendarDate& firstEnd, const CalendarDate& lastEnd, Weekday weekEnds, std::size_t kept,
                   std::function<void(ClaimWeek&&)> done);
    // Pre: no contact before it comes later in the log's order. A contact
    // of the week before the first counts only as an employer of that week.
    void Add(const Contact& contact);
    // Every week not yet handed on, to the last.
    void Finish();
    // The first day a contact counts from: that of the week before the first.
    CalendarDate From() const;

private:
    // The weeks before the one ending on the day end handed on.
    void FinishBefore(long end);

    long firstEnd_, lastEnd_;
    Weekday weekEnds_;
    std::size_t kept_;
    std::function<void(ClaimWeek&&)> done_;
    ClaimWeek week_;
    long weekEnd_;  // the day the week being tallied ends on
    std::set<long> days_;
    std::set<std::string> employers_, previous_;
};

// The claim weeks from the one ending on firstEnd to the one ending on
// lastEnd, every one of them, oldest first, each keeping all its
// contacts. Pre: both are week-ending days of weekEnds, firstEnd <= lastEnd.
std::vector<ClaimWeek> ClaimWeeks(const ContactHistory& history, const CalendarDate& firstEnd,
                                  const CalendarDate& lastEnd, Weekday weekEnds);

// "Week ending Saturday 01/09/2027: 3 employer contacts on 3 days, 1
// activity", "... 2 employer contacts on 2 days — 1 short of 3", and the
// employers of the week before marked (UTF-8).
std::string WeekLine(const ClaimWeek& week, Weekday weekEnds, const std::optional<int>& minimum);

}  // namespace vocatrek
