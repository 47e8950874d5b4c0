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

namespace {

// The shops of the follow-ups done where they are listed now, grouped by
// the day done, each group recorded as one.
struct ShopsDone {
    std::vector<bool> found;  // of each one given
    // By the day done: the shops, and which of those given each is.
    std::map<CalendarDate, std::vector<ContactedShop>> byDay;
    std::map<CalendarDate, std::vector<std::size_t>> givenOf;
    bool allRead = true;  // no state file passed over
};

// The chosen states read for the shops the follow-ups name by Id.
ShopsDone FindShopsDone(StateFileReader& reader, const std::vector<DoneFollowUp>& done, const CalendarChoice& choice) {
    ShopsDone shops;
    shops.found.assign(done.size(), false);
    std::unordered_map<std::string, std::size_t> byId;
    for (std::size_t k = 0; k < done.size(); ++k) byId.emplace(done[k].shopId, k);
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
                shops.found[it->second] = true;
                shops.byDay[done[it->second].on].push_back({file, static_cast<std::int16_t>(number), records[r]});
                shops.givenOf[done[it->second].on].push_back(it->second);
            }
        });
    }
    shops.allRead = reader.passedOverCount() == passedOver;
    return shops;
}

// Those whose shop was not found: held when a passed-over file may hold
// it, else named on err as listed no more.
void SortOutNotFound(const std::vector<DoneFollowUp>& done, const ShopsDone& shops, DoneTakenIn& taken,
                     std::ostream& err) {
    for (std::size_t k = 0; k < done.size(); ++k) {
        if (shops.found[k]) continue;
        if (!shops.allRead) {
            taken.held[k] = true;
            continue;
        }
        ++taken.notListed;
        err << TerminalText("vocatrek: " + done[k].shown +
                            ": a follow-up done of a shop that is listed no more (renamed or deleted): not recorded")
            << "\n";
    }
}

// Each day's contacts recorded, the days in order; a wait given up holds
// that day's and every later one's.
void RecordDaysDone(FileIo& io, const ShopsDone& shops, LockWaiter& waiter, DoneTakenIn& taken) {
    for (const auto& [day, dayShops] : shops.byDay) {
        const ContactsRecorded recorded =
            RecordContacts(io, dayShops, day, ContactMethod::Other, kFollowUpDoneNote, &waiter);
        const std::vector<std::size_t>& given = shops.givenOf.at(day);
        if (recorded.outcome == RecordingOutcome::GaveUp) {
            // This day's and the days after: none recorded.
            taken.outcome = DoneTakenIn::Outcome::GaveUp;
            for (const auto& [later, of] : shops.givenOf)
                if (!(later < day))
                    for (const std::size_t k : of) taken.held[k] = true;
            return;
        }
        taken.recorded += recorded.contacts;
        taken.already += recorded.alreadyRecorded;
        // Changed by another copy since it was read: the next export
        // finds it as it is.
        for (std::size_t s = 0; s < given.size(); ++s)
            if (!recorded.recorded[s]) taken.held[given[s]] = true;
    }
}

}  // namespace

DoneTakenIn TakeInFollowUpsDone(FileIo& io, StateFileReader& reader, const std::vector<DoneFollowUp>& done,
                                const CalendarChoice& choice, LockWaiter& waiter, std::ostream& err) {
    DoneTakenIn taken;
    taken.held.assign(done.size(), false);
    if (done.empty()) return taken;
    const ShopsDone shops = FindShopsDone(reader, done, choice);
    SortOutNotFound(done, shops, taken, err);
    RecordDaysDone(io, shops, waiter, taken);
    return taken;
}

}  // namespace vocatrek::cli
