#pragma once
// Whom to follow up: the one rule of `vocatrek due`, of the program's
// list of shops due and of the calendar's follow-up tasks. A shop is due
// when it is not marked deleted and its last contact was more than a
// number of days ago, or never. Its last contact is the later of its
// Last Sent (the last résumé) and the newest contact of the history with
// it by any method (LastContacts.h): a call, a visit or a follow-up done
// makes it wait its days again as a résumé does. A shop whose Last Sent
// is blank and that the history holds no contact with was never
// contacted; one whose Last Sent holds something that is not a date
// (typed by hand, damaged) and no contact is due too: a date nobody can
// read is no reason to wait. The list's order: never contacted first,
// then the dates that are not dates, then the oldest first; shops alike
// in that keep the order they were met in (the state list's, then the
// file's).
//
// Days are counted from today's date as the calendar counts them: a
// résumé sent yesterday was sent 1 day ago.

#include <array>
#include <cstdint>
#include <optional>

#include "store/history/CalendarDate.h"
#include "store/records/JobShopRecord.h"
#include "store/search/LastContacts.h"

namespace vocatrek {

// Why a shop is due, and since when.
struct FollowUp {
    // In the list's order. Sent: contacted on day, by the résumé of Last
    // Sent or by the history's contact.
    enum class Kind { NeverSent, NotADate, Sent };
    Kind kind = Kind::NeverSent;
    long day = 0;  // Sent: the day of the last contact, as DaysFromEpoch counts
    // Sent: the day is the history's newest contact (later than Last
    // Sent, or Last Sent no date); none: Last Sent's.
    const Contact* contact = nullptr;
};

// The list's order: true when a comes before b (a strict weak order; shops
// it holds alike keep the order they were met in).
constexpr bool DueBefore(const FollowUp& a, const FollowUp& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.kind == FollowUp::Kind::Sent && a.day < b.day;
}

class FollowUpRule {
public:
    // Due after more than days (0 or more) since today. contacts: the
    // history's (none: Last Sent alone counts); it outlives the rule.
    FollowUpRule(const CalendarDate& today, int days, const LastContacts* contacts = nullptr);

    // Why the shop of state file stateCode ("IL") is due; none when it is
    // not (marked deleted, or contacted days or fewer ago, a date after
    // today included).
    std::optional<FollowUp> Due(std::string_view stateCode, const RecordBytes& record) const;
    // The day a Sent follow-up fell due: the first day more than the days
    // after its contact.
    long FellDue(const FollowUp& due) const { return due.day + days_ + 1; }

    // Days since a Sent follow-up was sent.
    long DaysAgo(const FollowUp& due) const { return today_ - due.day; }
    // Sent more than twice the days ago: the ones to stand out.
    bool LongOverdue(const FollowUp& due) const {
        return due.kind == FollowUp::Kind::Sent && DaysAgo(due) > 2L * days_;
    }

    long today() const { return today_; }
    int days() const { return days_; }

private:
    // By Last Sent alone.
    std::optional<FollowUp> DueBySent(const RecordBytes& record) const;

    long today_;
    int days_;
    const LastContacts* contacts_;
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
