#pragma once
// A FileIo that passes every call on to another one: the base of test
// stand-ins that change one or two calls (a lock that does nothing, an
// older order of steps) and leave the rest to the real file system.

#include "store/FileIo.h"

namespace vocatrek::testing {

class PassThroughFileIo : public FileIo {
public:
    explicit PassThroughFileIo(FileIo& inner) : inner_(inner) {}
    int Open(const std::string& path, int flags, mode_t mode) override { return inner_.Open(path, flags, mode); }
    ssize_t ReadAt(int fd, void* buf, std::size_t n, off_t offset) override {
        return inner_.ReadAt(fd, buf, n, offset);
    }
    ssize_t WriteAt(int fd, const void* buf, std::size_t n, off_t offset) override {
        return inner_.WriteAt(fd, buf, n, offset);
    }
    off_t Size(int fd) override { return inner_.Size(fd); }
    int Status(int fd, FileStatus& status) override { return inner_.Status(fd, status); }
    int LinkStatus(const std::string& path, FileStatus& status) override {
        return inner_.LinkStatus(path, status);
    }
    int RealPath(const std::string& path, std::string& resolved) override {
        return inner_.RealPath(path, resolved);
    }
    int Access(const std::string& path, int mode) override { return inner_.Access(path, mode); }
    int ChangeMode(int fd, mode_t mode) override { return inner_.ChangeMode(fd, mode); }
    int ChangeOwner(int fd, uid_t uid, gid_t gid) override { return inner_.ChangeOwner(fd, uid, gid); }
    int Map(int fd, std::size_t length, void*& address) override { return inner_.Map(fd, length, address); }
    int Unmap(void* address, std::size_t length) override { return inner_.Unmap(address, length); }
    int Fsync(int fd) override { return inner_.Fsync(fd); }
    int Close(int fd) override { return inner_.Close(fd); }
    int Rename(const std::string& from, const std::string& to) override { return inner_.Rename(from, to); }
    int Unlink(const std::string& path) override { return inner_.Unlink(path); }
    int Flock(int fd, int operation) override { return inner_.Flock(fd, operation); }

protected:
    FileIo& inner() { return inner_; }

private:
    FileIo& inner_;
};

}  // namespace vocatrek::testing
