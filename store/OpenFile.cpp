#include "store/OpenFile.h"

#include <cerrno>

#include "platform/FatalError.h"

namespace vocatrek {

OpenFile::~OpenFile() {
    if (fd_ < 0) return;
    try {
        io_.Close(fd_);
    } catch (...) {
        // Only reached while another error is being reported.
    }
}

void OpenFile::Open(int flags, mode_t mode) {
    fd_ = io_.Open(name_, flags, mode);
    if (fd_ < 0) throw FatalError{"open", name_, errno, {}};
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
