#include "store/history/ShopEdit.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/FatalError.h"
#include "store/history/HistoryFile.h"
#include "store/history/HistoryJob.h"
#include "store/records/StateFile.h"

namespace vocatrek {

namespace {

// A listed shop of a state file, where it is.
struct Member {
    std::int16_t at = 0;
    RecordBytes bytes{};
};

std::string NameAndZip(const RecordBytes& shop) {
    return std::string(FieldBytes(shop, Field::Name)) + std::string(FieldBytes(shop, Field::Zip));
}

// The listed shops of the open file with the Name and Zip of one of keys,
// in one pass.
template <typename Keys>
std::vector<Member> MembersOf(FileIo& io, StateFileChannel& channel, const Keys& keys) {
    std::set<std::string> wanted;
    for (const RecordBytes& k : keys) wanted.insert(NameAndZip(k));
    std::vector<Member> members;
    ForEachRecord(io, channel, [&](std::int16_t n, const RecordBytes& record) {
        if (!MarkedDeleted(record) && wanted.contains(NameAndZip(record))) members.push_back({n, record});
        return true;
    });
    return members;
}

// Each member's Id, in members' order (ListedShopIds).
std::vector<std::string> IdsOf(std::string_view code, const std::vector<Member>& members) {
    std::vector<RecordBytes> shops;
    shops.reserve(members.size());
    for (const Member& m : members) shops.push_back(m.bytes);
    return ListedShopIds(code, shops);
}

// The edit as it will be made: where the shop is, its bytes after, and
// the job of the record and the lines (none: a plain replace).
struct PlannedEdit {
    std::optional<std::int16_t> at;  // none: the shop is gone
    RecordBytes after{};
    HistoryJob job;
    int lines = 0;  // of the history, that take a new Id
};

// The Ids that change when the shop at `at` takes the bytes after: its
// own and its twins' (old and new), each once.
std::vector<IdChange> IdsThatMove(FileIo& io, StateFileChannel& channel, std::string_view code, std::int16_t at,
                                  const RecordBytes& shown, const RecordBytes& after) {
    std::vector<Member> members = MembersOf(io, channel, std::array<RecordBytes, 2>{shown, after});
    const std::vector<std::string> before = IdsOf(code, members);
    for (Member& m : members)
        if (m.at == at) m.bytes = after;
    const std::vector<std::string> now = IdsOf(code, members);
    std::vector<IdChange> moved;
    for (std::size_t k = 0; k < members.size(); ++k)
        if (before[k] != now[k]) moved.push_back({before[k], now[k]});
    return moved;
}

PlannedEdit PlanEdit(FileIo& io, const std::string& stateFile, std::int16_t shownAt, const RecordBytes& shown,
                     const JobShopRecord& record) {
    PlannedEdit plan;
    plan.after = PackRecord(record);
    StateFileChannel channel;
    OpenStateFile(io, channel, stateFile);
    ChannelGuard guard(io, channel);
    plan.at = LocateRecordBytes(io, channel, shownAt, shown);
    if (plan.at) {
        const std::vector<IdChange> ids =
            IdsThatMove(io, channel, stateFile.substr(0, 2), *plan.at, shown, plan.after);
        const HeldHistory held = ids.empty() ? HeldHistory{} : ReadHeldHistory(io);
        if (held.present && ParseContactHistory(held.bytes).ours) HistoryWithNewIds(held.bytes, ids, plan.lines);
        if (plan.lines > 0) {
            plan.job.kind = HistoryJob::Kind::NewKey;
            plan.job.device = held.status.device;
            plan.job.inode = held.status.inode;
            plan.job.ids = ids;
            plan.job.records = {{stateFile, *plan.at, shown, plan.after}};
        }
    }
    CloseStateFile(io, channel);
    return plan;
}

void ReplaceAt(FileIo& io, const std::string& stateFile, std::int16_t at, const RecordBytes& after) {
    StateFileChannel channel;
    OpenStateFile(io, channel, stateFile);
    ChannelGuard guard(io, channel);
    WriteRecord(io, channel, at, UnpackRecord(after));
    CloseStateFile(io, channel);
}

// The record and the lines, as a job. A failure part-way puts the record
// back while the history is still the old file (after its rename the
// change is whole, only its end unsaid), and the job goes with it.
void SaveWithLines(FileIo& io, StateFileLock& lock, const HistoryJob& job) {
    StartJob(io, lock, job);
    try {
        CompleteNewKeyJob(io, lock, 0, job);
        EndJob(io, lock);
    } catch (const FatalError&) {
        // The failure told is the first; when putting back fails too, the
        // job stays for the next start, which completes it.
        try {
            if (HistoryIsJobFile(io, job)) RestoreJobRecords(io, job);
            EndJob(io, lock);
        } catch (const FatalError&) {
        }
        throw;
    }
}

}  // namespace

std::vector<std::string> ListedShopIds(std::string_view code, std::span<const RecordBytes> shops) {
    // The shops of each Name and Zip, in the order given.
    std::unordered_map<std::string, std::vector<std::size_t>> byKey;
    for (std::size_t k = 0; k < shops.size(); ++k) byKey[NameAndZip(shops[k])].push_back(k);
    std::vector<std::string> ids(shops.size());
    for (auto& [key, twins] : byKey) {
        std::stable_sort(twins.begin(), twins.end(), [&](std::size_t a, std::size_t b) {
            return std::lexicographical_compare(shops[a].begin(), shops[a].end(), shops[b].begin(), shops[b].end(),
                                                [](char x, char y) {
                                                    return static_cast<unsigned char>(x) <
                                                           static_cast<unsigned char>(y);
                                                });
        });
        for (std::size_t n = 0; n < twins.size(); ++n)
            ids[twins[n]] = ShopIdOf(code, shops[twins[n]], static_cast<int>(n) + 1);
    }
    return ids;
}

std::vector<std::string> ShopIdsIn(FileIo& io, StateFileChannel& channel, std::string_view code,
                                   std::span<const std::pair<std::int16_t, RecordBytes>> shops) {
    std::vector<RecordBytes> keys;
    for (const auto& shop : shops) keys.push_back(shop.second);
    const std::vector<Member> members = MembersOf(io, channel, keys);
    const std::vector<std::string> all = IdsOf(code, members);
    std::vector<std::string> ids;
    for (const auto& shop : shops) {
        const auto it =
            std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.at == shop.first; });
        ids.push_back(it == members.end() ? ShopIdOf(code, shop.second)
                                          : all[static_cast<std::size_t>(it - members.begin())]);
    }
    return ids;
}

std::vector<std::string> TwinIdsIn(FileIo& io, StateFileChannel& channel, std::string_view code, std::int16_t at,
                                   const RecordBytes& shop) {
    const std::vector<Member> members = MembersOf(io, channel, std::array<RecordBytes, 1>{shop});
    const std::vector<std::string> all = IdsOf(code, members);
    std::vector<std::string> ids;
    for (std::size_t k = 0; k < members.size(); ++k)
        if (members[k].at == at) ids.insert(ids.begin(), all[k]);
        else ids.push_back(all[k]);
    if (ids.empty()) ids.push_back(ShopIdOf(code, shop));  // not listed (a deleted shop shown)
    return ids;
}

ShopEditSaved SaveShopEdit(FileIo& io, const std::string& stateFile, std::int16_t shownAt, const RecordBytes& shown,
                           const JobShopRecord& record, LockWaiter* waiter) {
    ShopEditSaved saved;
    StateFileLock lock(io);
    if (TakeHistoryLocks(lock, io, {stateFile}, waiter) == LockOutcome::GaveUp) {
        saved.change.outcome = ChangeOutcome::GaveUp;
        return saved;
    }
    const PlannedEdit plan = PlanEdit(io, stateFile, shownAt, shown, record);
    if (!plan.at) {
        saved.change.outcome = ChangeOutcome::Vanished;
    } else if (plan.job.records.empty()) {
        ReplaceAt(io, stateFile, *plan.at, plan.after);
        saved.change.record = *plan.at;
    } else {
        SaveWithLines(io, lock, plan.job);
        saved.change.record = *plan.at;
        saved.linesFollowed = plan.lines;
    }
    lock.Release();
    return saved;
}

}  // namespace vocatrek
