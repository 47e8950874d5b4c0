#pragma once
// The lock rule of the data files. Every change of a state file (saving
// an edit, marking a shop deleted, appending, compaction from its first
// read to its rename, an import from the duplicate check to its last
// rename) runs under the exclusive lock (flock) of the directory that
// holds the real file being replaced and of the data directory, where the
// sort work file lies. For a state file that is a symbolic link the real
// file is the link's target, so two data directories whose state files
// link into one common directory meet at that directory's lock. Each
// directory is locked once, in ascending (device, inode) order, so two
// copies can never wait on each other.
//
// A lock is never held while the program waits for a person or the
// printer: a second copy waits at most for a save, a compaction or an
// import, and while it waits it is told (LockWaiter) and may give up.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/files/FileIo.h"

namespace vocatrek {

// Where a state file really lies.
struct StateFilePlace {
    std::string stateFile;  // its name in the data directory, e.g. "CA.DAT"
    std::string replaced;   // the real file: stateFile, or the link's target (absolute)
    std::string directory;  // the directory replaced lies in: "." or an absolute path
    // A file of that name in replaced's directory (a new file must be made
    // there for the rename to stay within one file system).
    std::string Beside(std::string_view name) const;
};

// FatalError("open") when the name cannot be looked at. A missing state
// file, or a link to nothing, lies in the data directory.
StateFilePlace PlaceOf(FileIo& io, const std::string& stateFile);

// Told each time a lock a change needs was found held by another copy.
class LockWaiter {
public:
    virtual ~LockWaiter() = default;
    // directory: the one whose lock is held, as the user knows it. Returns
    // true to try again, false to give up (nothing is changed then).
    // Pre: it pauses before returning true; the locks are tried again at
    // once, so a waiter that does not pause spins.
    virtual bool KeepWaiting(const std::string& directory) = 0;
};

enum class LockOutcome { Held, GaveUp };

class StateFileLock {
public:
    explicit StateFileLock(FileIo& io) : io_(io) {}
    StateFileLock(const StateFileLock&) = delete;
    StateFileLock& operator=(const StateFileLock&) = delete;
    // Lets go quietly on every way out that did not Release().
    ~StateFileLock();

    // Takes every lock a change of these state files needs. Without a
    // waiter it blocks until each is free (in the fixed order); with one,
    // each is only tried, and while one is held elsewhere all are let go
    // and the waiter is asked. Where the files really lie is looked at
    // again once the locks are held (a link may have been pointed
    // elsewhere meanwhile), and taken again when it changed.
    // FatalError("open"/"lock") when a directory cannot be opened or
    // locked. Pre: nothing held.
    LockOutcome Take(std::span<const std::string> stateFiles, LockWaiter* waiter = nullptr);
    // The data directory's lock alone, tried without waiting: false when
    // another copy holds it. For looking at the work files, not changing.
    bool TryDataDirectory();

    // Where stateFiles[i] of Take lies. Pre: Held.
    const StateFilePlace& place(std::size_t i) const { return places_.at(i); }
    // Makes the renames in the directory of place i durable (fsync).
    void SyncDirectoryOf(std::size_t i);
    // The same for the data directory, whose lock every Take holds.
    void SyncDataDirectory();
    // Lets go; FatalError("close") when closing fails.
    void Release();

private:
    struct Directory {
        std::string path;                // "." or absolute
        std::vector<std::string> names;  // every name it was reached by, path first
        int fd = -1;
        FileStatus status;
    };
    // Opens the directories of places_ (each once) in lock order.
    void OpenDirectories();
    // Locks them all, in order. Busy: one was held elsewhere (named in
    // busy) and every lock taken so far was let go again.
    enum class Attempt { Locked, Busy };
    Attempt LockAll(bool wait, std::string& busy);
    void CloseAll();
    void SyncDirectory(const std::string& path);
    std::string Shown(const Directory& d);

    FileIo& io_;
    std::vector<StateFilePlace> places_;
    std::vector<Directory> directories_;
};

}  // namespace vocatrek
