#include "store/files/OpenFile.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/FatalError.h"

namespace vocatrek {

// Reached with the descriptor still open only when the scope is left by
// a failure, which is then the one reported: the close is quiet.
OpenFile::~OpenFile() {
    if (fd_ >= 0) io_.Close(fd_);
}

void OpenFile::Open(int flags, mode_t mode) {
    fd_ = io_.Open(name_, flags, mode);
    const bool creating = (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0;
    if (fd_ < 0) throw FatalError{creating ? "create" : "open", name_, errno, {}};
}

bool OpenFile::OpenIfPresent(int flags) {
    fd_ = io_.Open(name_, flags, 0);
    if (fd_ >= 0) return true;
    if (errno == ENOENT) return false;
    throw FatalError{"open", name_, errno, {}};
}

void OpenFile::Close() {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    if (io_.Close(fd) != 0) throw FatalError{"close", name_, errno, {}};
}

void OpenFile::Sync() {
    if (io_.Fsync(fd_) != 0) throw FatalError{"sync", name_, errno, {}};
}

}  // namespace vocatrek
