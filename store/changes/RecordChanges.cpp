#include "store/changes/RecordChanges.h"

#include <cerrno>
#include <optional>

#include "platform/FatalError.h"
#include "store/records/StateFile.h"

namespace vocatrek {

namespace {

// The change under the locks; the channel is closed on every way out.
template <typename Change>
ChangeResult UnderLock(FileIo& io, const std::string& stateFile, LockWaiter* waiter, Change change) {
    StateFileLock lock(io);
    if (lock.Take({&stateFile, 1}, waiter) == LockOutcome::GaveUp) return {ChangeOutcome::GaveUp, 0, 0, {}};
    StateFileChannel channel;
    OpenStateFile(io, channel, stateFile);
    ChannelGuard guard(io, channel);
    ChangeResult result = change(channel);
    result.count = CountRecords(io, channel);
    CloseStateFile(io, channel);
    lock.Release();
    return result;
}

}  // namespace

ChangeResult ReplaceRecord(FileIo& io, const std::string& stateFile, std::int16_t shownAt,
                           const RecordBytes& shown, const JobShopRecord& record, LockWaiter* waiter) {
    return UnderLock(io, stateFile, waiter, [&](StateFileChannel& channel) {
        const std::optional<std::int16_t> at = LocateRecordBytes(io, channel, shownAt, shown);
        if (!at) return ChangeResult{ChangeOutcome::Vanished, 0, 0, {}};
        WriteRecord(io, channel, *at, record);
        return ChangeResult{ChangeOutcome::Saved, *at, 0, {}};
    });
}

ChangeResult MarkRecordDeleted(FileIo& io, const std::string& stateFile, std::int16_t shownAt,
                               const RecordBytes& shown, LockWaiter* waiter) {
    JobShopRecord deleted = UnpackRecord(shown);
    deleted[Field::Status] = "Y";
    return ReplaceRecord(io, stateFile, shownAt, shown, deleted, waiter);
}

ChangeResult AppendRecord(FileIo& io, const std::string& stateFile, const JobShopRecord& record,
                          LockWaiter* waiter) {
    return UnderLock(io, stateFile, waiter, [&](StateFileChannel& channel) {
        const std::int16_t count = CountRecords(io, channel);
        if (count >= kMaxRecords) return ChangeResult{ChangeOutcome::Full, 0, 0, {}};
        const off_t size = io.Size(channel.fd);
        if (size < 0) throw FatalError{"read", stateFile, errno, {}};
        // The new record covers the cut-off one.
        const StrayBytesKept stray = KeepStrayBytes(io, channel.fd, stateFile, size);
        const auto at = static_cast<std::int16_t>(count + 1);
        WriteRecord(io, channel, at, record);
        return ChangeResult{ChangeOutcome::Saved, at, 0, stray};
    });
}

}  // namespace vocatrek
