#include "store/history/HistoryFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/FatalError.h"
#include "store/changes/NewStateFile.h"
#include "store/files/FullIo.h"
#include "store/files/StrayBytes.h"
#include "store/history/ContactHistory.h"
#include "store/history/HistoryReader.h"

namespace vocatrek {

namespace {

// No open may block: a FIFO opened for reading waits for a writer.
constexpr int kNeverBlock = O_NONBLOCK | O_NOCTTY;

// Enough of the file's start to hold a byte-order mark, the header and
// its line end.
constexpr std::size_t kStartBytes = 128;
// How much of the end is read at a time while a torn line's start is
// looked for.
constexpr std::size_t kTailChunk = 4096;

constexpr const char* kNotOurs = "it is not a contact history: its first line is not the header";

std::string HeaderLine() { return std::string(kHistoryHeader) + "\r\n"; }

FileStatus RegularFileStatus(FileIo& io, const OpenFile& file, const char* operation) {
    FileStatus status;
    if (io.Status(file.fd(), status) != 0) throw FatalError{operation, kHistoryFile, errno, {}};
    if (!S_ISREG(status.mode)) throw FatalError{operation, kHistoryFile, 0, "it is not a regular file"};
    return status;
}

// The history opened for reading and writing, made (empty) when missing;
// true when it was made now.
bool OpenForAppend(OpenFile& file) {
    if (file.OpenIfPresent(O_RDWR | kNeverBlock)) return false;
    try {
        // Exclusively: a link to nothing is refused instead of creating
        // its target wherever it points.
        file.Open(O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | kNeverBlock, 0644);
    } catch (const FatalError& e) {
        if (e.error == EEXIST || e.error == ELOOP) throw FatalError{"open", kHistoryFile, 0, kHistoryDangling};
        throw;
    }
    return true;
}

// Where the last line end of the first size bytes is, plus one: the
// length the file has without its torn last line (0: no line end at all).
off_t AfterLastLineEnd(FileIo& io, const OpenFile& file, off_t size) {
    std::string chunk;
    for (off_t end = size; end > 0;) {
        const off_t from = std::max<off_t>(0, end - static_cast<off_t>(kTailChunk));
        chunk.resize(static_cast<std::size_t>(end - from));
        if (ReadFully(io, file.fd(), kHistoryFile, chunk.data(), chunk.size(), from) != chunk.size())
            throw FatalError{"read", kHistoryFile, 0, "the file was shortened while it was read"};
        const std::size_t at = chunk.rfind('\n');
        if (at != std::string::npos) return from + static_cast<off_t>(at) + 1;
        end = from;
    }
    return 0;
}

}  // namespace

HeldHistory ReadHeldHistory(FileIo& io) {
    HeldHistory held;
    OpenFile file(io, kHistoryFile);
    if (!file.OpenIfPresent(O_RDONLY | kNeverBlock)) {
        if (IsLinkToNothing(io)) throw FatalError{"read", kHistoryFile, 0, kHistoryDangling};
        return held;
    }
    held.present = true;
    held.status = RegularFileStatus(io, file, "read");
    held.bytes.resize(static_cast<std::size_t>(held.status.size));
    if (ReadFully(io, file.fd(), kHistoryFile, held.bytes.data(), held.bytes.size(), 0) != held.bytes.size())
        throw FatalError{"read", kHistoryFile, 0, "the file was shortened while it was read"};
    file.Close();
    return held;
}

HistoryAppend::HistoryAppend(FileIo& io, StateFileLock& lock, std::size_t index)
    : io_(io), lock_(lock), index_(index), file_(io, kHistoryFile) {
    created_ = OpenForAppend(file_);
    const off_t size = RegularFileStatus(io_, file_, "open").size;
    if (size == 0) return;
    std::string start(static_cast<std::size_t>(std::min<off_t>(size, kStartBytes)), '\0');
    start.resize(ReadFully(io_, file_.fd(), kHistoryFile, start.data(), start.size(), 0));
    const std::size_t firstEnd = start.find('\n');
    if (firstEnd == std::string::npos) {
        // The very first write stopped inside the header: nothing of the
        // file is a contact, and the header is written again over it.
        if (static_cast<off_t>(start.size()) == size && IsTornHistoryHeader(start)) {
            if (io_.Truncate(file_.fd(), 0) != 0) throw FatalError{"write", kHistoryFile, errno, {}};
            return;
        }
        throw FatalError{"write", kHistoryFile, 0, kNotOurs};
    }
    if (!IsHistoryHeader(std::string_view(start).substr(0, firstEnd)))
        throw FatalError{"write", kHistoryFile, 0, kNotOurs};
    at_ = AfterLastLineEnd(io_, file_, size);
    if (at_ == size) return;
    // A torn last line: kept aside whole before the file is cut to the
    // line end before it.
    std::string torn(static_cast<std::size_t>(size - at_), '\0');
    if (ReadFully(io_, file_.fd(), kHistoryFile, torn.data(), torn.size(), at_) != torn.size())
        throw FatalError{"read", kHistoryFile, 0, "the file was shortened while it was read"};
    KeepBytesAside(io_, kHistoryCutFile, torn);
    if (io_.Truncate(file_.fd(), at_) != 0) throw FatalError{"write", kHistoryFile, errno, {}};
    torn_ = torn.size();
}

void HistoryAppend::Write(std::string_view lines) {
    std::string bytes = at_ == 0 ? HeaderLine() : std::string();
    bytes += lines;
    try {
        // One write: no line is ever written in pieces another writer or
        // a reader could see apart.
        WriteAll(io_, file_.fd(), kHistoryFile, bytes.data(), bytes.size(), at_);
        file_.Sync();
    } catch (const FatalError&) {
        // What did get written goes again; the failure is the one told.
        if (io_.Truncate(file_.fd(), at_) == 0) io_.Fsync(file_.fd());
        throw;
    }
    file_.Close();
    if (created_) lock_.SyncDirectoryOf(index_);
}

void CutHistoryBack(FileIo& io, off_t size) {
    OpenFile file(io, kHistoryFile);
    if (!file.OpenIfPresent(O_RDWR | kNeverBlock)) return;
    const FileStatus status = RegularFileStatus(io, file, "write");
    if (status.size > size) {
        if (io.Truncate(file.fd(), size) != 0) throw FatalError{"write", kHistoryFile, errno, {}};
        file.Sync();
    }
    file.Close();
}

void ReplaceHistory(FileIo& io, StateFileLock& lock, std::size_t index, const FileStatus& old,
                    std::string_view bytes) {
    const StateFilePlace& place = lock.place(index);
    const std::string work = place.Beside(kHistoryWorkFile);
    RemoveLeftover(io, work);
    bool made = false;
    try {
        OpenFile out(io, work);
        out.Open(O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kNeverBlock, 0600);
        made = true;
        KeepOwnerAndMode(io, out.fd(), work, old);
        WriteAll(io, out.fd(), work, bytes.data(), bytes.size(), 0);
        // Durable before it takes the history's name.
        out.Sync();
        out.Close();
        if (io.Rename(work, place.replaced) != 0) throw FatalError{"rename", work + " to " + place.replaced, errno, {}};
        made = false;
        lock.SyncDirectoryOf(index);
    } catch (const FatalError&) {
        if (made) io.Unlink(work);
        throw;
    }
}

bool BringHistoryUpToDate(FileIo& io, StateFileLock& lock, std::size_t index) {
    // Every taking of the history's locks asks this: the first line alone
    // says it, so a long history in the new form is not read for it.
    {
        HistoryReader reader(io);
        const HistoryHead head = reader.head();
        if (head.linkToNothing) throw FatalError{"read", kHistoryFile, 0, kHistoryDangling};
        if (!head.present) return false;
        reader.Close();
        if (!head.ours || !head.earlierColumns) return false;
    }
    const HeldHistory held = ReadHeldHistory(io);
    if (!held.present) return false;
    const ContactHistory history = ParseContactHistory(held.bytes);
    if (!history.ours || !history.earlierColumns) return false;
    std::string bytes;
    bytes.reserve(held.bytes.size() + held.bytes.size() / 2);
    ForEachHistoryLine(held.bytes, [&](std::string_view line, const Contact* contact) {
        if (bytes.empty()) bytes = HeaderLine();  // the header, line 1
        else bytes += contact != nullptr ? HistoryLine(*contact) : std::string(line);
    });
    ReplaceHistory(io, lock, index, held.status, bytes);
    return true;
}

}  // namespace vocatrek
