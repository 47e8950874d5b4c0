#pragma once
// The work file of an output replaced whole (OutputFile.h, each card of
// a vdir export): a new file
// ".NAME.XXXXXX" in NAME's own folder, renamed over NAME once it is
// complete, so NAME is never seen half written and a stop leaves it as it
// was. Everything is done relative to the folder's descriptor: no path is
// resolved after it was looked at, and the new file is created, never
// opened through a link (O_CREAT | O_EXCL | O_NOFOLLOW).
//
// A stopped writer leaves its work file behind. So each work file is
// locked (flock) for as long as its writer lives, and a writer first
// removes the work files of its own names that nobody holds: those are
// the leftovers of a writer that no longer runs. A work file is made in
// two steps (created, then locked), and another writer's clean-up may
// take it in the moment between; it is then found gone once locked, and
// another one is made.

#include <functional>
#include <string>
#include <string_view>

#include "store/files/FileIo.h"

namespace vocatrek {

class WorkFile {
public:
    // A new work file for entry in the folder open at dirFd; shown names
    // entry in messages. replaced: what entry is now, when it is a regular
    // file whose permission bits (and owner, where the system lets us)
    // the new file takes; none: 0666 less the umask.
    // FatalError("write", shown) when it cannot be made.
    WorkFile(FileIo& io, int dirFd, std::string entry, std::string shown, const FileStatus* replaced);
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;
    // Removes the work file unless Commit renamed it.
    ~WorkFile();

    int fd() const { return fd_; }
    // The work file's name within the folder.
    const std::string& workEntry() const { return workEntry_; }
    const std::string& shown() const { return shown_; }

    // Makes the work file durable, renames it over entry and closes it;
    // FatalError("write", shown) when a step fails, entry as it was when
    // the rename did not happen. The folder's own sync is the caller's.
    void Commit();

private:
    FileIo& io_;
    int dirFd_;
    std::string entry_, shown_, workEntry_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Removes from the folder open at dirFd the work files of the names
// ours() accepts (".NAME.XXXXXX" for such a NAME) that no writer holds: a
// work file is removed only when its lock is taken at once. Anything else
// (a name of another pattern, a link, a file not regular, a work file
// held) is left as it is. FatalError("write", shown) when a step fails.
void RemoveLeftWorkFiles(FileIo& io, int dirFd, const std::string& shown,
                         const std::function<bool(std::string_view name)>& ours);

}  // namespace vocatrek
