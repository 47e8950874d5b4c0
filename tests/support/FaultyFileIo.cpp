#include "tests/support/FaultyFileIo.h"

#include <algorithm>

namespace vocatrek::testing {

bool FaultyFileIo::Enter(IoCall call, std::string path, std::string to) {
    log_.push_back({call, std::move(path), std::move(to)});
    if (onCall) onCall(log_.back());
    const long n = calls();
    if (call != IoCall::Close && (crashed_ || n == crashAt_)) {
        crashed_ = true;
        throw SimulatedCrash{};
    }
    if (n == failAt_) {
        errno = error_;
        return true;
    }
    return false;
}

std::string FaultyFileIo::PathOf(int fd) const {
    auto it = paths_.find(fd);
    return it == paths_.end() ? std::string() : it->second;
}

int FaultyFileIo::Count(IoCall call, const std::string& path) const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const IoEvent& e) {
        return e.call == call && (path.empty() || e.path == path);
    }));
}

int FaultyFileIo::Open(const std::string& path, int flags, mode_t mode) {
    if (Enter(IoCall::Open, path)) return -1;
    int fd = inner_.Open(path, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
}

ssize_t FaultyFileIo::ReadAt(int fd, void* buf, std::size_t n, off_t offset) {
    if (Enter(IoCall::ReadAt, PathOf(fd))) return -1;
    return inner_.ReadAt(fd, buf, n, offset);
}

ssize_t FaultyFileIo::WriteAt(int fd, const void* buf, std::size_t n, off_t offset) {
    if (Enter(IoCall::WriteAt, PathOf(fd))) return -1;
    if (calls() == shortAt_) n = std::min(n, shortBytes_);
    return inner_.WriteAt(fd, buf, n, offset);
}

off_t FaultyFileIo::Size(int fd) {
    if (Enter(IoCall::Size, PathOf(fd))) return -1;
    return inner_.Size(fd);
}

int FaultyFileIo::Status(int fd, FileStatus& status) {
    if (Enter(IoCall::Status, PathOf(fd))) return -1;
    return inner_.Status(fd, status);
}

int FaultyFileIo::LinkStatus(const std::string& path, FileStatus& status) {
    if (Enter(IoCall::LinkStatus, path)) return -1;
    return inner_.LinkStatus(path, status);
}

int FaultyFileIo::RealPath(const std::string& path, std::string& resolved) {
    if (Enter(IoCall::RealPath, path)) return -1;
    return inner_.RealPath(path, resolved);
}

int FaultyFileIo::Access(const std::string& path, int mode) {
    if (Enter(IoCall::Access, path)) return -1;
    return inner_.Access(path, mode);
}

int FaultyFileIo::ChangeMode(int fd, mode_t mode) {
    if (Enter(IoCall::ChangeMode, PathOf(fd))) return -1;
    return inner_.ChangeMode(fd, mode);
}

int FaultyFileIo::ChangeOwner(int fd, uid_t uid, gid_t gid) {
    if (Enter(IoCall::ChangeOwner, PathOf(fd))) return -1;
    return inner_.ChangeOwner(fd, uid, gid);
}

int FaultyFileIo::Map(int fd, std::size_t length, void*& address) {
    if (Enter(IoCall::Map, PathOf(fd))) return -1;
    const int r = inner_.Map(fd, length, address);
    if (r == 0) mapped_[address] = PathOf(fd);
    return r;
}

int FaultyFileIo::Unmap(void* address, std::size_t length) {
    auto it = mapped_.find(address);
    const std::string path = it == mapped_.end() ? std::string() : it->second;
    // A failing unmap has still unmapped; a crash leaves the mapping to
    // the end of the test process.
    const bool fail = Enter(IoCall::Unmap, path);
    if (it != mapped_.end()) mapped_.erase(it);
    const int r = inner_.Unmap(address, length);
    if (fail) {
        errno = error_;
        return -1;
    }
    return r;
}

int FaultyFileIo::Fsync(int fd) {
    if (Enter(IoCall::Fsync, PathOf(fd))) return -1;
    return skipSync ? 0 : inner_.Fsync(fd);
}

int FaultyFileIo::Close(int fd) {
    const std::string path = PathOf(fd);
    paths_.erase(fd);
    // A failing close has still released the descriptor, as on Linux.
    const bool fail = Enter(IoCall::Close, path);
    int r = inner_.Close(fd);
    if (fail) {
        errno = error_;
        return -1;
    }
    return r;
}

int FaultyFileIo::Rename(const std::string& from, const std::string& to) {
    if (Enter(IoCall::Rename, from, to)) return -1;
    return inner_.Rename(from, to);
}

int FaultyFileIo::Unlink(const std::string& path) {
    if (Enter(IoCall::Unlink, path)) return -1;
    return inner_.Unlink(path);
}

int FaultyFileIo::Flock(int fd, int operation) {
    if (Enter(IoCall::Flock, PathOf(fd))) return -1;
    return inner_.Flock(fd, operation);
}

}  // namespace vocatrek::testing
