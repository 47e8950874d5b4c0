#include "store/history/RecordContacts.h"

#include <algorithm>
#include <optional>
#include <set>

#include "store/changes/CompactStateFile.h"
#include "store/history/HistoryFile.h"
#include "store/history/HistoryJob.h"
#include "store/history/ShopEdit.h"
#include "store/history/ShopLines.h"
#include "store/records/StateFile.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

// What recording the shops will do, found under the lock.
struct PlannedRecording {
    std::vector<Contact> contacts;
    std::vector<JobRecord> lastSent;    // records whose Last Sent takes the date
    std::vector<std::size_t> changed;   // their state files, as indexes of the files locked
};

// The state files of the shops, each once, in the order met; the
// history's place comes before them in the lock.
std::vector<std::string> StateFilesOf(std::span<const ContactedShop> shops) {
    std::vector<std::string> files;
    for (const ContactedShop& shop : shops)
        if (std::find(files.begin(), files.end(), shop.stateFile) == files.end()) files.push_back(shop.stateFile);
    return files;
}

// The bytes of the shop with its Last Sent at date, when it is to take
// it: not when it holds the date or a later one, nor when it is marked
// deleted (compaction drops it).
std::optional<RecordBytes> WithLastSent(const RecordBytes& shop, const CalendarDate& date) {
    if (MarkedDeleted(shop)) return std::nullopt;
    const LastSent held = ReadLastSent(shop);
    if (held.kind == LastSent::Kind::Date && held.date >= date) return std::nullopt;
    JobShopRecord record = UnpackRecord(shop);
    SetLastSent(record, date);
    return PackRecord(record);
}

// The lines of the history dated date, as written, of the shops of these
// Ids. A line the recording would write again names its shop's Id, so
// only the lines holding one of them are looked at (ShopLines.h): a long
// history is searched as bytes, never held, and of the lines found only
// the day's kept. Pre: its lock is held, and
// the file is in the new columns (TakeHistoryLocks).
std::set<std::string> LinesOfTheDay(FileIo& io, const CalendarDate& date, const std::vector<std::string>& ids) {
    std::set<std::string> lines;
    const ShopLinesHead read = VisitShopLines(io, ids, [&](const Contact& contact) {
        if (contact.date == date) lines.insert(HistoryLine(contact));
    });
    if (read.head.linkToNothing) throw FatalError{"read", kHistoryFile, 0, kHistoryDangling};
    return lines;
}

// Each shop found by its bytes in its state file, its line and its Last
// Sent planned.
PlannedRecording PlanRecording(FileIo& io, std::span<const ContactedShop> shops, const std::vector<std::string>& files,
                               const CalendarDate& date, ContactMethod method, std::string_view note,
                               const ContactDetails& details, ContactsRecorded& result) {
    PlannedRecording plan;
    result.recorded.assign(shops.size(), false);
    // The lines go in the order the shops were given.
    std::vector<std::optional<Contact>> lines(shops.size());
    std::vector<std::string> lineIds;  // theirs, each once
    for (std::size_t i = 0; i < files.size(); ++i) {
        StateFileChannel channel;
        OpenStateFile(io, channel, files[i]);
        ChannelGuard guard(io, channel);
        bool changed = false;
        // Each found shop of the file, then their Ids in one pass.
        std::vector<std::size_t> found;
        std::vector<std::pair<std::int16_t, RecordBytes>> places;
        for (std::size_t k = 0; k < shops.size(); ++k) {
            const ContactedShop& shop = shops[k];
            if (shop.stateFile != files[i]) continue;
            const std::optional<std::int16_t> at = LocateRecordBytes(io, channel, shop.shownAt, shop.shown);
            if (!at) {
                ++result.vanished;
                continue;
            }
            found.push_back(k);
            places.push_back({*at, shop.shown});
        }
        const std::string code = files[i].substr(0, 2);
        const std::vector<std::string> ids = ShopIdsIn(io, channel, code, places);
        for (std::size_t f = 0; f < found.size(); ++f) {
            const std::size_t k = found[f];
            const ContactedShop& shop = shops[k];
            result.recorded[k] = true;
            lines[k] = ContactWith(code, shop.shown, date, method, note, details, ids[f]);
            if (std::find(lineIds.begin(), lineIds.end(), ids[f]) == lineIds.end()) lineIds.push_back(ids[f]);
            if (!SendsResume(method)) continue;
            if (const auto after = WithLastSent(shop.shown, date)) {
                plan.lastSent.push_back({shop.stateFile, places[f].first, shop.shown, *after});
                result.now[k] = *after;
                changed = true;
            }
        }
        CloseStateFile(io, channel);
        if (changed) plan.changed.push_back(i + 1);
    }
    // A line of the day there already is not written again (its Last
    // Sent is planned all the same).
    if (!lineIds.empty()) {
        const std::set<std::string> written = LinesOfTheDay(io, date, lineIds);
        for (std::optional<Contact>& line : lines)
            if (line && written.contains(HistoryLine(*line))) {
                ++result.alreadyRecorded;
                line.reset();
            }
    }
    for (std::optional<Contact>& line : lines)
        if (line) plan.contacts.push_back(std::move(*line));
    return plan;
}

// The lines, and the Last Sent dates as one job with them: undone
// whole on a failure (the failure then told).
void SaveRecording(FileIo& io, StateFileLock& lock, const PlannedRecording& plan) {
    if (plan.contacts.empty()) return;
    std::string lines;
    for (const Contact& contact : plan.contacts) lines += HistoryLine(contact);
    HistoryAppend append(io, lock, 0);
    if (plan.lastSent.empty()) {
        append.Write(lines);
        return;
    }
    HistoryJob job;
    job.kind = HistoryJob::Kind::Contacts;
    job.historySize = append.size();
    job.records = plan.lastSent;
    StartJob(io, lock, job);
    try {
        SaveJobRecords(io, job);
        append.Write(lines);
        EndJob(io, lock);
    } catch (const FatalError&) {
        // When the undo fails too, the job stays and the next start undoes it.
        try {
            UndoContactsJob(io, job);
            EndJob(io, lock);
        } catch (const FatalError&) {
        }
        throw;
    }
}

}  // namespace

ContactsRecorded RecordContacts(FileIo& io, std::span<const ContactedShop> shops, const CalendarDate& date,
                                ContactMethod method, std::string_view note, LockWaiter* waiter,
                                const ContactDetails& details) {
    ContactsRecorded result;
    const std::vector<std::string> stateFiles = StateFilesOf(shops);
    StateFileLock lock(io);
    if (TakeHistoryLocks(lock, io, stateFiles, waiter) == LockOutcome::GaveUp) {
        result.outcome = RecordingOutcome::GaveUp;
        return result;
    }
    for (const ContactedShop& shop : shops) result.now.push_back(shop.shown);
    const PlannedRecording plan = PlanRecording(io, shops, stateFiles, date, method, note, details, result);
    SaveRecording(io, lock, plan);
    result.contacts = static_cast<int>(plan.contacts.size());
    result.lastSentSet = static_cast<int>(plan.lastSent.size());

    for (const std::size_t i : plan.changed) {
        try {
            result.stray.push_back(CompactHeldStateFile(io, lock, i).stray);
        } catch (const FatalError& e) {
            result.resortFailed = e;
            break;
        }
        result.resorted.push_back(stateFiles[i - 1]);
    }
    lock.Release();
    return result;
}

std::string RecordedNote(const ContactsRecorded& result, ContactMethod method, const CalendarDate& date) {
    std::string text = Counted(result.contacts, "contact") + " recorded: " + std::string(MethodName(method)) + " " +
                       ShortDate(date);
    if (result.alreadyRecorded > 0) text += "; " + std::to_string(result.alreadyRecorded) + " already";
    if (result.vanished > 0) text += "; " + std::to_string(result.vanished) + " changed elsewhere: not recorded";
    return text;
}

}  // namespace vocatrek
