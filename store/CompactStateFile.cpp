#include "store/CompactStateFile.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "store/FileSize.h"
#include "store/JobShopRecord.h"
#include "store/OpenFile.h"
#include "store/SortLineFile.h"
#include "store/StateFile.h"
#include "platform/FatalError.h"

namespace vocatrek {

namespace {

constexpr int kLineBytes = kRecordBytes + 2;  // the record, CR, LF
constexpr std::size_t kStatusAt = static_cast<std::size_t>(Spec(Field::Status).offset);

void DeleteFile(FileIo& io, const std::string& name) {
    if (io.Unlink(name) != 0) throw FatalError{"delete", name, errno, {}};
}

// A leftover of an earlier stop is deleted; an empty one is left to be
// truncated.
void DeleteLeftover(FileIo& io, const std::string& name) {
    if (FileSize(io, name) > 0) DeleteFile(io, name);
}

void WriteBytes(OpenFile& file, const char* bytes, std::size_t n, off_t at) {
    if (file.io().WriteAt(file.fd(), bytes, n, at) != static_cast<ssize_t>(n))
        throw FatalError{"write", file.name(), errno, {}};
}

// Steps 2 to 6: the surviving records of the state file as lines of the
// sort work file. Returns the number of lines written.
std::int16_t WriteSortFile(FileIo& io, const std::string& stateFile, std::span<const RecordBytes> added) {
    StateFileChannel state;
    OpenStateFile(io, state, stateFile);
    OpenFile sortFile(io, kSortWorkFile);
    std::int16_t lines = 0;
    try {
        const std::int16_t count = CountRecords(io, state);
        DeleteLeftover(io, kSortWorkFile);
        DeleteLeftover(io, kDoneWorkFile);
        sortFile.Open(O_WRONLY | O_CREAT | O_TRUNC);
        std::array<char, kLineBytes> line;
        line[kRecordBytes] = '\r';
        line[kRecordBytes + 1] = '\n';
        off_t at = 0;
        // Counted up inside the loop: i <= 32767 would never end.
        for (std::int16_t i = 0; i < count;) {
            ++i;
            RecordBytes record;
            if (!ReadRecordBytes(io, state, i, record))
                throw FatalError{"read", stateFile, 0, "the file was shortened during compaction"};
            if (record[kStatusAt] == 'Y') continue;
            std::copy(record.begin(), record.end(), line.begin());
            WriteBytes(sortFile, line.data(), line.size(), at);
            at += kLineBytes;
            ++lines;
        }
        if (count + static_cast<std::int64_t>(added.size()) > 32767)
            throw FatalError{"write", stateFile, 0, "no room for the new records: a state file holds at most 32767"};
        for (const RecordBytes& record : added) {
            std::copy(record.begin(), record.end(), line.begin());
            WriteBytes(sortFile, line.data(), line.size(), at);
            at += kLineBytes;
            ++lines;
        }
    } catch (...) {
        if (state.IsOpen()) io.Close(state.fd);
        throw;
    }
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

// Steps 8 to 10. Lines are read as the fixed 188-byte records the sort
// moved, not up to the next carriage return, so a record holding the byte
// 0x0D (a glyph in code page 437) is not split in two.
void WriteDoneFile(FileIo& io) {
    OpenFile sortFile(io, kSortWorkFile);
    OpenFile doneFile(io, kDoneWorkFile);
    sortFile.Open(O_RDONLY);
    doneFile.Open(O_RDWR | O_CREAT | O_TRUNC);
    std::array<char, kLineBytes> line;
    off_t in = 0;
    off_t out = 0;
    for (;;) {
        ssize_t got = io.ReadAt(sortFile.fd(), line.data(), line.size(), in);
        if (got < 0) throw FatalError{"read", kSortWorkFile, errno, {}};
        if (got == 0) break;
        in += got;
        std::string_view text(line.data(), static_cast<std::size_t>(got));
        if (text.size() == kLineBytes) text.remove_suffix(2);  // CR LF
        else if (const auto cr = text.find('\r'); cr != std::string_view::npos) text = text.substr(0, cr);
        const RecordBytes record = RecordOfLine(text);
        WriteBytes(doneFile, record.data(), record.size(), out);
        out += kRecordBytes;
    }
    // Durable before it may take the state file's name.
    doneFile.Sync();
    doneFile.Close();
    sortFile.Close();
}

}  // namespace

CompactionOutcome CompactStateFile(FileIo& io, const std::string& stateFile,
                                   std::span<const RecordBytes> added) {
    OpenFile directory(io, ".");
    directory.Open(O_RDONLY | O_DIRECTORY);
    if (io.Flock(directory.fd(), LOCK_EX) != 0) throw FatalError{"lock", "the current directory", errno, {}};

    // The line length is known here: a record holding a carriage return
    // must not make the sort take its lines for shorter ones. An empty
    // file still goes through the checks, which tell the user so.
    const std::int16_t lines = WriteSortFile(io, stateFile, added);
    CompactionOutcome outcome = CompactionOutcome::Compacted;
    if (lines > 0)
        DiskSort(io, kSortWorkFile, 1, kRecordBytes, lines, kLineBytes);
    else if (SortLineFile(io, kSortWorkFile, 1, kRecordBytes) == SortOutcome::FileNotFound)
        outcome = CompactionOutcome::Empty;
    WriteDoneFile(io);

    if (io.Rename(kDoneWorkFile, stateFile) != 0)
        throw FatalError{"rename", std::string(kDoneWorkFile) + " to " + stateFile, errno, {}};
    // The new name is durable before the last copy of the records outside
    // the state file goes.
    if (io.Fsync(directory.fd()) != 0) throw FatalError{"sync", "the current directory", errno, {}};
    DeleteFile(io, kSortWorkFile);
    directory.Close();  // releases the lock
    return outcome;
}

}  // namespace vocatrek
