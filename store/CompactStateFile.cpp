#include "store/CompactStateFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "store/DirectoryLock.h"
#include "store/FullIo.h"
#include "store/JobShopRecord.h"
#include "store/OpenFile.h"
#include "store/SortLineFile.h"
#include "store/StateFile.h"
#include "platform/FatalError.h"

namespace vocatrek {

namespace {

constexpr int kLineBytes = kRecordBytes + 2;  // the record, CR, LF

// Records moved per read or write in the two linear passes.
constexpr std::size_t kBlockRecords = 352;

// A work file is made anew, exclusively, never through a link: whatever
// stood under its name before (a link, a FIFO, a leftover) was removed
// first, and one that reappears in between is refused, not used.
constexpr int kNewWorkFile = O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// Removes what stands under a work file's name. A link goes, never its
// target; nothing is opened, so a FIFO cannot block.
void RemoveLeftover(FileIo& io, const std::string& name) {
    if (io.Unlink(name) != 0 && errno != ENOENT) throw FatalError{"delete", name, errno, {}};
}

// Where the compacted file goes. A state file that is a symbolic link
// stays one: the new file is made beside the link's target and replaces
// the target, so the rename stays within one directory.
struct Destination {
    std::string replaced;   // the name the new file is renamed to
    std::string doneFile;   // the new file while it is written
    std::string directory;  // the directory both lie in, synced after the rename
};

Destination DestinationOf(FileIo& io, const std::string& stateFile) {
    FileStatus link;
    if (io.LinkStatus(stateFile, link) != 0) {
        // A missing state file is made empty when it is opened.
        if (errno != ENOENT) throw FatalError{"open", stateFile, errno, {}};
        return {stateFile, kDoneWorkFile, "."};
    }
    if (!S_ISLNK(link.mode)) return {stateFile, kDoneWorkFile, "."};
    std::string target;
    if (io.RealPath(stateFile, target) != 0) {
        // A link to nothing: opening the state file refuses it, before
        // anything is written.
        if (errno == ENOENT) return {stateFile, kDoneWorkFile, "."};
        throw FatalError{"open", stateFile, errno, {}};
    }
    const std::string directory = target.substr(0, target.rfind('/') + 1);
    return {target, directory + kDoneWorkFile, directory.empty() ? "/" : directory};
}

// The surviving records of the state file, then the added ones, as lines
// of the sort work file. Returns the number of lines written; status is
// the state file's, for the new file to keep.
std::int16_t WriteSortFile(FileIo& io, const std::string& stateFile, std::span<const RecordBytes> added,
                           FileStatus& status) {
    StateFileChannel state;
    OpenStateFile(io, state, stateFile);
    ChannelGuard guard(io, state);
    OpenFile sortFile(io, kSortWorkFile);
    std::int16_t lines = 0;
    if (io.Status(state.fd, status) != 0) throw FatalError{"read", stateFile, errno, {}};
    const std::int16_t count = CountRecords(io, state);
    if (count + static_cast<std::int64_t>(added.size()) > kMaxRecords)
        throw FatalError{"write", stateFile, 0, "no room for the new records: a state file holds at most 32767"};
    sortFile.Open(O_WRONLY | kNewWorkFile);
    std::vector<char> block(kBlockRecords * kLineBytes);
    off_t out = 0;
    std::size_t filled = 0;
    auto put = [&](const RecordBytes& record) {
        char* line = block.data() + filled * kLineBytes;
        std::copy(record.begin(), record.end(), line);
        line[kRecordBytes] = '\r';
        line[kRecordBytes + 1] = '\n';
        ++lines;
        if (++filled < kBlockRecords) return;
        WriteAll(io, sortFile.fd(), kSortWorkFile, block.data(), filled * kLineBytes, out);
        out += static_cast<off_t>(filled * kLineBytes);
        filled = 0;
    };
    ForEachRecord(io, state, [&](std::int16_t, const RecordBytes& record) {
        if (!MarkedDeleted(record)) put(record);
        return true;
    });
    for (const RecordBytes& record : added) put(record);
    if (filled > 0) WriteAll(io, sortFile.fd(), kSortWorkFile, block.data(), filled * kLineBytes, out);
    CloseStateFile(io, state);
    sortFile.Close();
    return lines;
}

// The record of one sorted line: its text cut into the 13 fields at their
// columns, each padded or cut to its width.
RecordBytes RecordOfLine(std::string_view line) {
    JobShopRecord record;
    for (int f = 0; f < kFieldCount; ++f) {
        const FieldSpec& s = kFieldSpecs[f];
        const auto at = static_cast<std::size_t>(s.offset);
        record.fields[f] = at < line.size() ? std::string(line.substr(at, static_cast<std::size_t>(s.width)))
                                            : std::string();
    }
    return PackRecord(record);
}

// The new record file from the sorted lines. Lines are read as the fixed
// 188-byte records the sort moved, not up to the next carriage return, so
// a record holding the byte 0x0D (a glyph in code page 437) is not split
// in two. It gets the state file's permission bits and, where the system
// lets this user, its owner and group.
void WriteDoneFile(FileIo& io, const std::string& doneName, const FileStatus& status) {
    OpenFile sortFile(io, kSortWorkFile);
    OpenFile doneFile(io, doneName);
    sortFile.Open(O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    doneFile.Open(O_RDWR | kNewWorkFile, 0600);
    if (io.ChangeOwner(doneFile.fd(), status.uid, status.gid) != 0 && errno != EPERM)
        throw FatalError{"set the owner of", doneName, errno, {}};
    if (io.ChangeMode(doneFile.fd(), status.mode & 07777) != 0)
        throw FatalError{"set the permissions of", doneName, errno, {}};
    std::vector<char> lines(kBlockRecords * kLineBytes);
    std::vector<char> records(kBlockRecords * kRecordBytes);
    off_t in = 0;
    off_t out = 0;
    for (;;) {
        const std::size_t got = ReadFully(io, sortFile.fd(), kSortWorkFile, lines.data(), lines.size(), in);
        if (got == 0) break;
        in += static_cast<off_t>(got);
        std::size_t made = 0;
        for (std::size_t at = 0; at < got; at += kLineBytes) {
            std::string_view text(lines.data() + at, std::min<std::size_t>(kLineBytes, got - at));
            if (text.size() == kLineBytes) text.remove_suffix(2);  // CR LF
            else if (const auto cr = text.find('\r'); cr != std::string_view::npos) text = text.substr(0, cr);
            char* const into = records.data() + made;
            if (text.size() == kRecordBytes) {
                // A whole line is the record as it was, field for field.
                std::copy(text.begin(), text.end(), into);
            } else {
                const RecordBytes record = RecordOfLine(text);
                std::copy(record.begin(), record.end(), into);
            }
            made += kRecordBytes;
        }
        WriteAll(io, doneFile.fd(), doneName, records.data(), made, out);
        out += static_cast<off_t>(made);
    }
    // Durable before it may take the state file's name.
    doneFile.Sync();
    doneFile.Close();
    sortFile.Close();
}

}  // namespace

CompactionOutcome CompactStateFile(FileIo& io, const std::string& stateFile,
                                   std::span<const RecordBytes> added) {
    DirectoryLock lock(io);
    const Destination to = DestinationOf(io, stateFile);
    RemoveLeftover(io, kSortWorkFile);
    RemoveLeftover(io, kDoneWorkFile);
    if (to.doneFile != kDoneWorkFile) RemoveLeftover(io, to.doneFile);

    FileStatus status;
    const std::int16_t lines = WriteSortFile(io, stateFile, added, status);
    // An empty file still goes through every step: the state file is then
    // rewritten empty, and the screen tells the user.
    const CompactionOutcome outcome = lines > 0 ? CompactionOutcome::Compacted : CompactionOutcome::Empty;
    DiskSort(io, kSortWorkFile, 1, kRecordBytes, lines, kLineBytes);
    WriteDoneFile(io, to.doneFile, status);

    if (io.Rename(to.doneFile, to.replaced) != 0)
        throw FatalError{"rename", to.doneFile + " to " + to.replaced, errno, {}};
    // The new name is durable before the last copy of the records outside
    // the state file goes.
    if (to.directory == ".") {
        if (io.Fsync(lock.fd()) != 0) throw FatalError{"sync", "the current directory", errno, {}};
    } else {
        OpenFile directory(io, to.directory);
        directory.Open(O_RDONLY | O_DIRECTORY);
        directory.Sync();
        directory.Close();
    }
    if (io.Unlink(kSortWorkFile) != 0) throw FatalError{"delete", kSortWorkFile, errno, {}};
    lock.Release();
    return outcome;
}

}  // namespace vocatrek
