#include "store/history/RecordContacts.h"

#include <algorithm>

#include "store/changes/CompactStateFile.h"
#include "store/history/HistoryChanges.h"
#include "store/records/StateFile.h"

namespace vocatrek {

namespace {

// The Last Sent of the shop found at its bytes takes the date, unless it
// holds the date or a later one already, or the shop is marked deleted
// (compaction drops it). True when the record was written.
bool SetLastSentOf(FileIo& io, StateFileChannel& channel, const ContactedShop& shop, const CalendarDate& date,
                   bool& vanished, RecordBytes& now) {
    const std::optional<std::int16_t> at = LocateRecordBytes(io, channel, shop.shownAt, shop.shown);
    vanished = !at;
    if (!at || MarkedDeleted(shop.shown)) return false;
    const LastSent held = ReadLastSent(shop.shown);
    if (held.kind == LastSent::Kind::Date && held.date >= date) return false;
    JobShopRecord record = UnpackRecord(shop.shown);
    SetLastSent(record, date);
    WriteRecord(io, channel, *at, record);
    now = PackRecord(record);
    return true;
}

}  // namespace

ContactsRecorded RecordContacts(FileIo& io, std::span<const ContactedShop> shops, const CalendarDate& date,
                                ContactMethod method, std::string_view note, LockWaiter* waiter) {
    ContactsRecorded result;
    // The history first, then each state file once, in the order met.
    std::vector<std::string> files = {kHistoryFile};
    for (const ContactedShop& shop : shops)
        if (std::find(files.begin() + 1, files.end(), shop.stateFile) == files.end()) files.push_back(shop.stateFile);
    StateFileLock lock(io);
    if (lock.Take(files, waiter) == LockOutcome::GaveUp) {
        result.outcome = RecordingOutcome::GaveUp;
        return result;
    }
    for (const ContactedShop& shop : shops) result.now.push_back(shop.shown);

    std::vector<Contact> contacts;
    for (const ContactedShop& shop : shops)
        contacts.push_back(ContactWith(shop.stateFile.substr(0, 2), shop.shown, date, method, note));
    AppendContactsHeld(io, lock, 0, contacts);
    result.contacts = static_cast<int>(contacts.size());

    std::vector<std::size_t> changed;
    if (SendsResume(method)) {
        for (std::size_t i = 1; i < files.size(); ++i) {
            StateFileChannel channel;
            OpenStateFile(io, channel, files[i]);
            ChannelGuard guard(io, channel);
            bool written = false;
            for (std::size_t k = 0; k < shops.size(); ++k) {
                const ContactedShop& shop = shops[k];
                if (shop.stateFile != files[i]) continue;
                bool vanished = false;
                if (SetLastSentOf(io, channel, shop, date, vanished, result.now[k])) {
                    ++result.lastSentSet;
                    written = true;
                }
                if (vanished) ++result.vanished;
            }
            CloseStateFile(io, channel);
            if (written) changed.push_back(i);
        }
    }

    for (const std::size_t i : changed) {
        try {
            result.stray.push_back(CompactHeldStateFile(io, lock, i).stray);
        } catch (const FatalError& e) {
            result.resortFailed = e;
            break;
        }
        result.resorted.push_back(files[i]);
    }
    lock.Release();
    return result;
}

}  // namespace vocatrek
