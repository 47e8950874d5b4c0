#pragma once
// The one exclusive lock of the data directory. Every change of a state
// file (saving an edit, marking a shop deleted, appending, and compaction
// from its first read to its rename) runs while it is held, so two copies
// of the program in one directory take turns instead of spoiling each
// other's work. It is never held while the program waits for a person or
// the printer: a second copy waits at most for a save or a compaction.

#include "store/FileIo.h"
#include "store/OpenFile.h"

namespace vocatrek {

class DirectoryLock {
public:
    // Blocks until no other copy holds the lock; FatalError("lock") when
    // the directory cannot be opened or locked.
    explicit DirectoryLock(FileIo& io);
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // The directory's descriptor, for syncing a rename in it.
    int fd() const { return directory_.fd(); }
    // Lets go; FatalError("close") when closing fails. The destructor lets
    // go quietly on every other way out.
    void Release() { directory_.Close(); }

private:
    OpenFile directory_;
};

}  // namespace vocatrek
