#include "store/changes/NewStateFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FatalError.h"
#include "store/files/FullIo.h"
#include "store/files/OpenFile.h"
#include "store/changes/SortLineFile.h"
#include "store/records/StateFile.h"

namespace vocatrek {

namespace {

constexpr std::size_t kLineBytes = kRecordBytes + 2;  // the record, CR, LF

// Records moved per read or write in the linear passes.
constexpr std::size_t kBlockRecords = 352;

// The sort work file mapped for the sort; unmapped quietly when a failure
// leaves its scope.
class Mapping {
public:
    Mapping(FileIo& io, int fd, std::size_t length, const std::string& name) : io_(io), length_(length) {
        void* at = nullptr;
        if (io.Map(fd, length, at) != 0) throw FatalError{"map", name, errno, {}};
        at_ = static_cast<const char*>(at);
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() {
        if (at_ == nullptr) return;
        try {
            io_.Unmap(const_cast<char*>(at_), length_);
        } catch (...) {
            // Only reached while another failure is on its way.
        }
    }
    const char* data() const { return at_; }
    void Unmap(const std::string& name) {
        void* at = const_cast<char*>(at_);
        at_ = nullptr;
        if (io_.Unmap(at, length_) != 0) throw FatalError{"unmap", name, errno, {}};
    }

private:
    FileIo& io_;
    const char* at_ = nullptr;
    std::size_t length_;
};

// The survivors, edited, and added as lines of the sort work file, open
// on sortFile; the line of each replaced record (-1: left out) into
// replacedLines. Returns the number of lines.
std::int16_t WriteSortLines(FileIo& io, StateFileChannel& state, OpenFile& sortFile,
                            std::span<const RecordBytes> added, const RecordEdits& edits,
                            std::vector<std::int32_t>& replacedLines) {
    std::vector<char> block(kBlockRecords * kLineBytes);
    off_t out = 0;
    std::size_t filled = 0;
    std::int32_t lines = 0;
    auto flush = [&] {
        WriteAll(io, sortFile.fd(), sortFile.name(), block.data(), filled * kLineBytes, out);
        out += static_cast<off_t>(filled * kLineBytes);
        filled = 0;
    };
    auto put = [&](const RecordBytes& record) {
        char* line = block.data() + filled * kLineBytes;
        std::copy(record.begin(), record.end(), line);
        line[kRecordBytes] = '\r';
        line[kRecordBytes + 1] = '\n';
        ++lines;
        if (++filled == kBlockRecords) flush();
    };
    replacedLines.assign(edits.replaced.size(), -1);
    std::size_t nextReplaced = 0, nextDropped = 0;
    ForEachRecord(io, state, [&](std::int16_t n, const RecordBytes& record) {
        while (nextDropped < edits.dropped.size() && edits.dropped[nextDropped] < n) ++nextDropped;
        while (nextReplaced < edits.replaced.size() && edits.replaced[nextReplaced].first < n) ++nextReplaced;
        if (nextDropped < edits.dropped.size() && edits.dropped[nextDropped] == n) return true;
        const bool replaced = nextReplaced < edits.replaced.size() && edits.replaced[nextReplaced].first == n;
        const RecordBytes& kept = replaced ? edits.replaced[nextReplaced].second : record;
        if (MarkedDeleted(kept)) return true;
        if (replaced) replacedLines[nextReplaced] = lines;
        put(kept);
        return true;
    });
    // Counted as the new file will hold them: the records marked deleted
    // make room.
    if (lines + static_cast<std::int64_t>(added.size()) > kMaxRecords)
        throw FatalError{"write", state.name, 0, "no room for the new records: a state file holds at most 32767"};
    for (const RecordBytes& record : added) put(record);
    if (filled > 0) flush();
    return static_cast<std::int16_t>(lines);
}

// The new record file: the sorted order of the lines, then one pass that
// writes their records in that order. Where the lines of wanted stand
// in it (from 1; 0 for a line of -1) into at.
void WriteDoneRecords(FileIo& io, OpenFile& sortFile, OpenFile& doneFile, std::int16_t lines,
                      const std::vector<std::int32_t>& wanted, std::vector<std::int16_t>& at) {
    at.assign(wanted.size(), 0);
    if (lines == 0) return;
    const std::size_t length = static_cast<std::size_t>(lines) * kLineBytes;
    // A mapping past the end of the file faults on first touch: the file
    // must still hold every line.
    FileStatus status;
    if (io.Status(sortFile.fd(), status) != 0) throw FatalError{"read", sortFile.name(), errno, {}};
    if (status.size < static_cast<off_t>(length))
        throw FatalError{"read", sortFile.name(), 0, "the file was shortened while it was sorted"};
    Mapping mapped(io, sortFile.fd(), length, sortFile.name());
    const std::vector<std::uint32_t> order =
        SortedLineOrder(mapped.data(), static_cast<std::size_t>(lines), kLineBytes, kRecordBytes);
    if (!wanted.empty()) {
        std::vector<std::int16_t> place(order.size());
        for (std::size_t k = 0; k < order.size(); ++k) place[order[k]] = static_cast<std::int16_t>(k + 1);
        for (std::size_t k = 0; k < wanted.size(); ++k)
            if (wanted[k] >= 0) at[k] = place[static_cast<std::size_t>(wanted[k])];
    }
    std::vector<char> records(kBlockRecords * kRecordBytes);
    off_t out = 0;
    for (std::size_t first = 0; first < order.size(); first += kBlockRecords) {
        const std::size_t count = std::min(kBlockRecords, order.size() - first);
        for (std::size_t k = 0; k < count; ++k)
            std::memcpy(records.data() + k * kRecordBytes, mapped.data() + order[first + k] * kLineBytes,
                        kRecordBytes);
        WriteAll(io, doneFile.fd(), doneFile.name(), records.data(), count * kRecordBytes, out);
        out += static_cast<off_t>(count * kRecordBytes);
    }
    mapped.Unmap(sortFile.name());
}

}  // namespace

std::string ImportWorkFile(const std::string& stateFile) {
    return "!!DONE!!." + stateFile.substr(0, stateFile.rfind('.'));
}

NewStateFile WriteNewStateFile(FileIo& io, const StateFilePlace& place, std::span<const RecordBytes> added,
                               const std::string& doneName, WorkFilesMade& made, const RecordEdits& edits) {
    NewStateFile result;
    StateFileChannel state;
    OpenStateFile(io, state, place.stateFile);
    ChannelGuard guard(io, state);
    FileStatus status;
    if (io.Status(state.fd, status) != 0) throw FatalError{"read", place.stateFile, errno, {}};

    // Read and written through one descriptor: the sort maps it, which
    // needs it open for writing.
    OpenFile sortFile(io, kSortWorkFile);
    sortFile.Open(O_RDWR | kNewWorkFile, 0600);
    made.sortFile = true;
    std::vector<std::int32_t> replacedLines;
    result.records = WriteSortLines(io, state, sortFile, added, edits, replacedLines);
    result.stray = KeepStrayBytes(io, state.fd, place.stateFile, status.size);
    CloseStateFile(io, state);

    OpenFile doneFile(io, doneName);
    doneFile.Open(O_WRONLY | kNewWorkFile, 0600);
    made.doneFiles.push_back(doneName);
    KeepOwnerAndMode(io, doneFile.fd(), doneName, status);
    WriteDoneRecords(io, sortFile, doneFile, result.records, replacedLines, result.replacedAt);
    // Durable before it may take the state file's name.
    doneFile.Sync();
    doneFile.Close();
    sortFile.Close();
    return result;
}

void KeepOwnerAndMode(FileIo& io, int fd, const std::string& name, const FileStatus& replaced) {
    if (io.ChangeOwner(fd, replaced.uid, replaced.gid) != 0 && errno != EPERM)
        throw FatalError{"set the owner of", name, errno, {}};
    if (io.ChangeMode(fd, replaced.mode & 07777) != 0) throw FatalError{"set the permissions of", name, errno, {}};
}

void RemoveLeftover(FileIo& io, const std::string& name) {
    FileStatus status;
    if (io.LinkStatus(name, status) != 0) {
        if (errno == ENOENT) return;
        throw FatalError{"open", name, errno, {}};
    }
    if (io.Unlink(name) != 0 && errno != ENOENT) throw FatalError{"delete", name, errno, {}};
}

void RemoveWorkFilesQuietly(FileIo& io, WorkFilesMade& made) {
    if (made.sortFile) io.Unlink(kSortWorkFile);
    for (const std::string& name : made.doneFiles) io.Unlink(name);
    made = {};
}

}  // namespace vocatrek
