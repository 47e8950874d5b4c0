#include "cli/calendar/FollowUpsDone.h"

#include <map>
#include <ostream>
#include <unordered_map>

#include "store/history/RecordContacts.h"
#include "store/records/ShopIds.h"
#include "store/records/StateFile.h"
#include "store/records/StateTable.h"
#include "text/TerminalText.h"

namespace vocatrek::cli {

DoneTakenIn TakeInFollowUpsDone(FileIo& io, StateFileReader& reader, const std::vector<DoneFollowUp>& done,
                                const CalendarChoice& choice, LockWaiter& waiter, std::ostream& err) {
    DoneTakenIn taken;
    taken.held.assign(done.size(), false);
    if (done.empty()) return taken;
    std::unordered_map<std::string, std::size_t> byId;
    for (std::size_t k = 0; k < done.size(); ++k) byId.emplace(done[k].shopId, k);
    // Each one's shop where it is listed now, grouped by the day done.
    std::vector<bool> found(done.size(), false);
    // By the day done: the shops, and which of those given each is.
    std::map<CalendarDate, std::vector<ContactedShop>> byDay;
    std::map<CalendarDate, std::vector<std::size_t>> givenOf;
    ShopIds uuids;
    const int passedOver = reader.passedOverCount();
    for (const int state : SelectedStates(choice.states)) {
        const StateRow& row = kStateTable[static_cast<std::size_t>(state)];
        const std::string code(row.code()), file(row.file);
        reader.Walk(file, [&](std::int32_t first, std::span<const RecordBytes> records) {
            for (std::size_t r = 0; r < records.size(); ++r) {
                if (MarkedDeleted(records[r])) continue;
                const std::string id = UuidUrn(uuids.Assign(code, records[r]));
                const std::int64_t number = first + static_cast<std::int64_t>(r);
                const auto it = byId.find(id);
                // Past the 32767th record no shop can be changed.
                if (it == byId.end() || number > kMaxRecords) continue;
                found[it->second] = true;
                byDay[done[it->second].on].push_back({file, static_cast<std::int16_t>(number), records[r]});
                givenOf[done[it->second].on].push_back(it->second);
            }
        });
    }
    const bool allRead = reader.passedOverCount() == passedOver;
    for (std::size_t k = 0; k < done.size(); ++k) {
        if (found[k]) continue;
        if (!allRead) {
            taken.held[k] = true;
            continue;
        }
        ++taken.notListed;
        err << TerminalText("vocatrek: " + done[k].shown +
                            ": a follow-up done of a shop that is listed no more (renamed or deleted): not recorded")
            << "\n";
    }
    for (const auto& [day, shops] : byDay) {
        const ContactsRecorded recorded =
            RecordContacts(io, shops, day, ContactMethod::Other, kFollowUpDoneNote, &waiter);
        const std::vector<std::size_t>& given = givenOf[day];
        if (recorded.outcome == RecordingOutcome::GaveUp) {
            // This day's and the days after: none recorded.
            taken.outcome = DoneTakenIn::Outcome::GaveUp;
            for (const auto& [later, of] : givenOf)
                if (!(later < day))
                    for (const std::size_t k : of) taken.held[k] = true;
            return taken;
        }
        taken.recorded += recorded.contacts;
        taken.already += recorded.alreadyRecorded;
        // Changed by another copy since it was read: the next export
        // finds it as it is.
        for (std::size_t s = 0; s < given.size(); ++s)
            if (!recorded.recorded[s]) taken.held[given[s]] = true;
    }
    return taken;
}

}  // namespace vocatrek::cli
