#include "store/history/ShopEdit.h"

#include <optional>

#include "platform/FatalError.h"
#include "store/history/HistoryFile.h"
#include "store/history/HistoryJob.h"
#include "store/records/StateFile.h"

namespace vocatrek {

namespace {

// The edit as it will be made: where the shop is, its bytes before and
// after, and the keys its lines take (none: a plain replace).
struct PlannedEdit {
    std::optional<std::int16_t> at;  // none: the shop is gone
    RecordBytes after{};
    HistoryJob job;
    int lines = 0;  // of the history, that take the new key
};

PlannedEdit PlanEdit(FileIo& io, const std::string& stateFile, std::int16_t shownAt, const RecordBytes& shown,
                     const JobShopRecord& record) {
    PlannedEdit plan;
    plan.after = PackRecord(record);
    StateFileChannel channel;
    OpenStateFile(io, channel, stateFile);
    ChannelGuard guard(io, channel);
    plan.at = LocateRecordBytes(io, channel, shownAt, shown);
    const std::string code = stateFile.substr(0, 2);
    const ShopKey from = KeyOf(code, shown), to = KeyOf(code, plan.after);
    if (plan.at && from != to && ShopsHoldingKey(io, channel, code, from, *plan.at) == 0) {
        const HeldHistory held = ReadHeldHistory(io);
        if (held.present && ParseContactHistory(held.bytes).ours)
            HistoryWithNewKeys(held.bytes, {{from, to}}, plan.lines);
        if (plan.lines > 0) {
            plan.job.kind = HistoryJob::Kind::NewKey;
            plan.job.device = held.status.device;
            plan.job.inode = held.status.inode;
            plan.job.keys = {{from, to}};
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

int ShopsHoldingKey(FileIo& io, StateFileChannel& channel, std::string_view code, const ShopKey& key,
                    std::int16_t except) {
    int count = 0;
    ForEachRecord(io, channel, [&](std::int16_t n, const RecordBytes& record) {
        if (n != except && !MarkedDeleted(record) && KeyOf(code, record) == key) ++count;
        return true;
    });
    return count;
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
