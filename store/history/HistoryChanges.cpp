#include "store/history/HistoryChanges.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/FatalError.h"
#include "store/files/FullIo.h"
#include "store/changes/NewStateFile.h"
#include "store/files/OpenFile.h"

namespace vocatrek {

namespace {

// No open may block: a FIFO opened for reading waits for a writer.
constexpr int kNeverBlock = O_NONBLOCK | O_NOCTTY;

// Enough of the file's start to hold a byte-order mark, the header and
// its line end.
constexpr std::size_t kStartBytes = 128;

constexpr const char* kNotOurs = "it is not a contact history: its first line is not the header";

std::string HeaderLine() { return std::string(kHistoryHeader) + "\r\n"; }

// The history opened for reading and writing, made (empty) when missing;
// true when it was made now.
bool OpenForAppend(OpenFile& file) {
    if (file.OpenIfPresent(O_RDWR | kNeverBlock)) return false;
    try {
        // Exclusively: a link to nothing is refused instead of creating
        // its target wherever it points.
        file.Open(O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | kNeverBlock, 0644);
    } catch (const FatalError& e) {
        if (e.error == EEXIST || e.error == ELOOP)
            throw FatalError{"open", kHistoryFile, 0, "it is a symbolic link to a file that does not exist"};
        throw;
    }
    return true;
}

FileStatus RegularFileStatus(FileIo& io, const OpenFile& file, const char* operation) {
    FileStatus status;
    if (io.Status(file.fd(), status) != 0) throw FatalError{operation, kHistoryFile, errno, {}};
    if (!S_ISREG(status.mode)) throw FatalError{operation, kHistoryFile, 0, "it is not a regular file"};
    return status;
}

// Where the new lines go, and what must come before them there: the
// header in a new or empty file (or over the cut-off start of one), the
// line end a torn last line lacks.
struct AppendPlace {
    off_t at = 0;
    std::string before;
};

AppendPlace PlaceToAppend(FileIo& io, OpenFile& file, off_t size) {
    if (size == 0) return {0, HeaderLine()};
    std::string start(static_cast<std::size_t>(std::min<off_t>(size, kStartBytes)), '\0');
    start.resize(ReadFully(io, file.fd(), kHistoryFile, start.data(), start.size(), 0));
    const std::size_t firstEnd = start.find('\n');
    if (firstEnd == std::string::npos) {
        // The very first write stopped inside the header: nothing of the
        // file is a contact, and the header is written again over it.
        if (static_cast<off_t>(start.size()) == size && IsTornHistoryHeader(start)) return {0, HeaderLine()};
        throw FatalError{"write", kHistoryFile, 0, kNotOurs};
    }
    if (!IsHistoryHeader(std::string_view(start).substr(0, firstEnd)))
        throw FatalError{"write", kHistoryFile, 0, kNotOurs};
    char last = '\n';
    if (ReadFully(io, file.fd(), kHistoryFile, &last, 1, size - 1) != 1)
        throw FatalError{"read", kHistoryFile, 0, "the file was shortened while it was read"};
    if (last == '\n') return {size, {}};
    return {size, last == '\r' ? "\n" : "\r\n"};
}

}  // namespace

void AppendContactsHeld(FileIo& io, StateFileLock& lock, std::size_t index, std::span<const Contact> contacts) {
    if (contacts.empty()) return;
    OpenFile file(io, kHistoryFile);
    const bool created = OpenForAppend(file);
    const FileStatus status = RegularFileStatus(io, file, "open");
    AppendPlace place = PlaceToAppend(io, file, status.size);
    // One write: no line is ever written in pieces another writer or a
    // reader could see apart.
    std::string bytes = std::move(place.before);
    for (const Contact& contact : contacts) bytes += HistoryLine(contact);
    WriteAll(io, file.fd(), kHistoryFile, bytes.data(), bytes.size(), place.at);
    file.Sync();
    file.Close();
    if (created) lock.SyncDirectoryOf(index);
}

HistoryOutcome AppendContact(FileIo& io, const Contact& contact, LockWaiter* waiter) {
    const std::string name = kHistoryFile;
    StateFileLock lock(io);
    if (lock.Take({&name, 1}, waiter) == LockOutcome::GaveUp) return HistoryOutcome::GaveUp;
    AppendContactsHeld(io, lock, 0, {&contact, 1});
    lock.Release();
    return HistoryOutcome::Saved;
}

RewriteResult RewriteShopKey(FileIo& io, const ShopKey& from, const ShopKey& to, LockWaiter* waiter) {
    if (from == to) return {};
    const std::string name = kHistoryFile;
    StateFileLock lock(io);
    if (lock.Take({&name, 1}, waiter) == LockOutcome::GaveUp) return {RewriteOutcome::GaveUp, 0};
    const StateFilePlace& place = lock.place(0);

    OpenFile file(io, kHistoryFile);
    if (!file.OpenIfPresent(O_RDONLY | kNeverBlock)) {
        lock.Release();
        return {};
    }
    const FileStatus status = RegularFileStatus(io, file, "read");
    std::string old(static_cast<std::size_t>(status.size), '\0');
    if (ReadFully(io, file.fd(), kHistoryFile, old.data(), old.size(), 0) != old.size())
        throw FatalError{"read", kHistoryFile, 0, "the file was shortened while it was read"};
    file.Close();
    if (!ParseContactHistory(old).ours) {
        lock.Release();
        return {RewriteOutcome::NotOurs, 0};
    }

    RewriteResult result{RewriteOutcome::Rewritten, 0};
    std::string rewritten;
    rewritten.reserve(old.size());
    ForEachHistoryLine(old, [&](std::string_view line, const Contact* contact) {
        if (contact == nullptr || contact->shop != from) {
            rewritten += line;
            return;
        }
        Contact renamed = *contact;
        renamed.shop = to;
        rewritten += HistoryLine(renamed);
        ++result.lines;
    });
    if (result.lines == 0) {
        lock.Release();
        return {};
    }

    const std::string work = place.Beside(kHistoryWorkFile);
    RemoveLeftover(io, work);
    bool made = false;
    try {
        OpenFile out(io, work);
        out.Open(O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kNeverBlock, 0600);
        made = true;
        KeepOwnerAndMode(io, out.fd(), work, status);
        WriteAll(io, out.fd(), work, rewritten.data(), rewritten.size(), 0);
        // Durable before it takes the history's name.
        out.Sync();
        out.Close();
        if (io.Rename(work, place.replaced) != 0)
            throw FatalError{"rename", work + " to " + place.replaced, errno, {}};
        made = false;
        lock.SyncDirectoryOf(0);
    } catch (const FatalError&) {
        if (made) io.Unlink(work);
        throw;
    }
    lock.Release();
    return result;
}

}  // namespace vocatrek
