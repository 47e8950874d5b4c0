#include "store/search/FollowUps.h"

#include <algorithm>

namespace vocatrek {

FollowUpRule::FollowUpRule(const CalendarDate& today, int days, const LastContacts* contacts)
    : today_(DaysFromEpoch(today)), days_(days), contacts_(contacts) {
    // Two-digit years as ReadLastSent reads them: 69-99 are 19xx, 00-68 20xx.
    for (int yy = 0; yy < 100; ++yy) {
        for (int month = 1; month <= 12; ++month) {
            const CalendarDate first{.year = yy >= 69 ? 1900 + yy : 2000 + yy, .month = month, .day = 1};
            const CalendarDate next{.year = first.year + (month == 12 ? 1 : 0), .month = month % 12 + 1, .day = 1};
            const long firstDay = DaysFromEpoch(first);
            months_[static_cast<std::size_t>(yy * 12 + month - 1)] = {
                .first = firstDay, .days = static_cast<std::uint8_t>(DaysFromEpoch(next) - firstDay)};
        }
    }
}

std::optional<FollowUp> FollowUpRule::Due(std::string_view stateCode, const RecordBytes& record) const {
    std::optional<FollowUp> due = DueBySent(record);
    // The history can only make a shop due later: it is looked at only
    // for a shop Last Sent leaves due.
    if (!due || contacts_ == nullptr) return due;
    const std::optional<LastContacts::Last> last = contacts_->Of(stateCode, record);
    if (!last || (due->kind == FollowUp::Kind::Sent && last->day <= due->day)) return due;
    if (today_ - last->day <= days_) return std::nullopt;
    return FollowUp{.kind = FollowUp::Kind::Sent, .day = last->day, .contact = last->contact};
}

std::optional<FollowUp> FollowUpRule::DueBySent(const RecordBytes& record) const {
    if (MarkedDeleted(record)) return std::nullopt;
    auto sentOn = [&](long day) -> std::optional<FollowUp> {
        if (today_ - day <= days_) return std::nullopt;
        return FollowUp{.kind = FollowUp::Kind::Sent, .day = day};
    };
    // Most dates are six digits: their day through the table of months,
    // every other form the long way.
    const char* parts = record.data() + Spec(Field::LastSent1).offset;
    if (std::all_of(parts, parts + 6, [](char c) { return c >= '0' && c <= '9'; })) {
        const int month = (parts[0] - '0') * 10 + (parts[1] - '0');
        const int dayOfMonth = (parts[2] - '0') * 10 + (parts[3] - '0');
        const int year = (parts[4] - '0') * 10 + (parts[5] - '0');
        if (month >= 1 && month <= 12 && dayOfMonth >= 1) {
            const Month& slot = months_[static_cast<std::size_t>(year * 12 + month - 1)];
            if (dayOfMonth <= slot.days) return sentOn(slot.first + dayOfMonth - 1);
        }
    }
    // A Last Sent of blanks, the next most, is never sent.
    if (std::all_of(parts, parts + 6, [](char c) { return c == ' '; }))
        return FollowUp{.kind = FollowUp::Kind::NeverSent, .day = 0};
    const LastSent sent = ReadLastSent(record);
    switch (sent.kind) {
        case LastSent::Kind::Never: return FollowUp{.kind = FollowUp::Kind::NeverSent, .day = 0};
        case LastSent::Kind::NotADate: return FollowUp{.kind = FollowUp::Kind::NotADate, .day = 0};
        case LastSent::Kind::Date: break;
    }
    return sentOn(DaysFromEpoch(sent.date));
}

}  // namespace vocatrek
