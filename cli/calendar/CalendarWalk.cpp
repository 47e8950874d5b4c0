#include "cli/calendar/CalendarWalk.h"

#include <algorithm>

#include "store/records/ShopIds.h"
#include "store/records/StateTable.h"
#include "store/search/FollowUps.h"
#include "store/search/LastContacts.h"

namespace vocatrek::cli {

namespace {

bool InRange(const CalendarChoice& choice, const CalendarDate& date) {
    return (!choice.from || *choice.from <= date) && (!choice.to || date <= *choice.to);
}

}  // namespace

bool StateChosen(const CalendarChoice& choice, std::string_view stateCode) {
    if (choice.states.empty()) return true;
    return std::find(choice.states.begin(), choice.states.end(), stateCode) != choice.states.end();
}

void WalkCalendarItems(StateFileReader& reader, const ContactHistory& history, const CalendarChoice& choice,
                       const CalendarDate& today, const CalendarSinks& sinks) {
    const LastContacts contacts(history);
    const FollowUpRule rule(today, choice.days, &contacts);
    ShopIds uuids;
    for (const int state : SelectedStates(choice.states)) {
        const StateRow& row = kStateTable[static_cast<std::size_t>(state)];
        const std::string code(row.code());
        const int passedOver = reader.passedOverCount();
        reader.Walk(std::string(row.file), [&](std::int32_t, std::span<const RecordBytes> records) {
            for (const RecordBytes& record : records) {
                if (MarkedDeleted(record)) continue;
                const std::string uuid = uuids.Assign(code, record);
                const std::optional<FollowUp> due = rule.Due(code, record);
                if (!due) continue;
                const CalendarItem task = FollowUpTask(code, record, uuid, *due, rule, contacts.Of(code, record));
                if (InRange(choice, task.date)) sinks.item(task);
            }
        });
        if (reader.passedOverCount() == passedOver && sinks.stateDone) sinks.stateDone(code);
    }
    NextStepUids uids;
    for (const Contact& contact : history.contacts) {
        const std::string uid = uids.Assign(contact);
        if (!contact.next || *contact.next < today || !InRange(choice, *contact.next)) continue;
        if (!StateChosen(choice, contact.shop.state)) continue;
        sinks.item(NextStepEvent(contact, uid));
    }
}

}  // namespace vocatrek::cli
