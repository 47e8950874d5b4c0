#pragma once
// Whom to follow up: the one rule of `vocatrek due` and of the program's
// list of shops due. A shop is due when it is not marked deleted and its
// last résumé went out more than a number of days ago, or never (its Last
// Sent blank), or its Last Sent holds something that is not a date (typed
// by hand, damaged): a date nobody can read is no reason to wait. The
// list's order: never sent first, then the dates that are not dates,
// then the oldest first; shops alike in that keep the order they were
// met in (the state list's, then the file's).
//
// Days are counted from today's date as the calendar counts them: a
// résumé sent yesterday was sent 1 day ago.

#include <array>
#include <cstdint>
#include <optional>

#include "store/history/CalendarDate.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek {

// Why a shop is due, and since when.
struct FollowUp {
    enum class Kind { NeverSent, NotADate, Sent };  // in the list's order
    Kind kind = Kind::NeverSent;
    long day = 0;  // Sent: the day it was sent, as DaysFromEpoch counts
};

// The list's order: true when a comes before b (a strict weak order; shops
// it holds alike keep the order they were met in).
constexpr bool DueBefore(const FollowUp& a, const FollowUp& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.kind == FollowUp::Kind::Sent && a.day < b.day;
}

class FollowUpRule {
public:
    // Due after more than days (0 or more) since today.
    FollowUpRule(const CalendarDate& today, int days);

    // Why the shop is due; none when it is not (marked deleted, or sent
    // days or fewer ago, a date after today included).
    std::optional<FollowUp> Due(const RecordBytes& record) const;

    // Days since a Sent follow-up was sent.
    long DaysAgo(const FollowUp& due) const { return today_ - due.day; }
    // Sent more than twice the days ago: the ones to stand out.
    bool LongOverdue(const FollowUp& due) const {
        return due.kind == FollowUp::Kind::Sent && DaysAgo(due) > 2L * days_;
    }

    long today() const { return today_; }
    int days() const { return days_; }

private:
    long today_;
    int days_;
    // Two-digit year * 12 + month - 1: the day count of its first day and
    // how many days it has, so the six digits the field editor leaves are
    // a day without any date arithmetic.
    struct Month {
        long first = 0;
        std::uint8_t days = 0;
    };
    std::array<Month, 1200> months_{};
};

}  // namespace vocatrek
