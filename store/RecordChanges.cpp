#include "store/RecordChanges.h"

#include <optional>

#include "store/DirectoryLock.h"
#include "store/StateFile.h"

namespace vocatrek {

namespace {

// The change under the lock; the channel is closed on every way out.
template <typename Change>
ChangeResult UnderLock(FileIo& io, const std::string& stateFile, Change change) {
    DirectoryLock lock(io);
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
                           const RecordBytes& shown, const JobShopRecord& record) {
    return UnderLock(io, stateFile, [&](StateFileChannel& channel) {
        const std::optional<std::int16_t> at = LocateRecordBytes(io, channel, shownAt, shown);
        if (!at) return ChangeResult{ChangeOutcome::Vanished, 0, 0};
        WriteRecord(io, channel, *at, record);
        return ChangeResult{ChangeOutcome::Saved, *at, 0};
    });
}

ChangeResult MarkRecordDeleted(FileIo& io, const std::string& stateFile, std::int16_t shownAt,
                               const RecordBytes& shown) {
    JobShopRecord deleted = UnpackRecord(shown);
    deleted[Field::Status] = "Y";
    return ReplaceRecord(io, stateFile, shownAt, shown, deleted);
}

ChangeResult AppendRecord(FileIo& io, const std::string& stateFile, const JobShopRecord& record) {
    return UnderLock(io, stateFile, [&](StateFileChannel& channel) {
        const std::int16_t count = CountRecords(io, channel);
        if (count >= kMaxRecords) return ChangeResult{ChangeOutcome::Full, 0, 0};
        const auto at = static_cast<std::int16_t>(count + 1);
        WriteRecord(io, channel, at, record);
        return ChangeResult{ChangeOutcome::Saved, at, 0};
    });
}

}  // namespace vocatrek
