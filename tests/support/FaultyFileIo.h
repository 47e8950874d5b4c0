#pragma once
// The one test stand-in for the I/O seam of the data files: passes every
// call to a real FileIo, logs it, and can make any single call fail (as
// the system would report it) or "crash" (the program stops dead at that
// call: it is not performed and SimulatedCrash is thrown).

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "store/FileIo.h"

namespace vocatrek::testing {

struct SimulatedCrash {};

enum class IoCall {
    Open, ReadAt, WriteAt, Size, Status, LinkStatus, RealPath, Access, ChangeMode, ChangeOwner,
    Map, Unmap, Fsync, Close, Rename, Unlink, Flock
};

struct IoEvent {
    IoCall call;
    std::string path;  // the file named or the one the descriptor was opened on
    std::string to;    // the new name of a rename
};

class FaultyFileIo : public FileIo {
public:
    explicit FaultyFileIo(FileIo& inner) : inner_(inner) {}

    // Call number n (from 1, counted over all calls) fails with error, or
    // crashes. After a crash every further call but Close crashes too: a
    // stopped program does nothing more, and descriptors still get closed.
    void FailAt(long n, int error = EIO) { failAt_ = n, error_ = error; }
    void CrashAt(long n) { crashAt_ = n; }
    // Call number n, a WriteAt, writes only its first `bytes` bytes and
    // returns that count, as a nearly full disk or a signal can make it.
    void ShortWriteAt(long n, std::size_t bytes) { shortAt_ = n, shortBytes_ = bytes; }
    bool crashed() const { return crashed_; }
    // Fsync calls are logged but not passed on: the tests model a program
    // that stops, not a machine that loses its page cache, so syncing
    // would only cost time.
    bool skipSync = false;
    // Called with every call as it is made, before it is performed.
    std::function<void(const IoEvent&)> onCall;

    long calls() const { return static_cast<long>(log_.size()); }
    const std::vector<IoEvent>& log() const { return log_; }
    // Calls of one kind, on one file when path is given.
    int Count(IoCall call, const std::string& path = {}) const;

    int Open(const std::string& path, int flags, mode_t mode) override;
    ssize_t ReadAt(int fd, void* buf, std::size_t n, off_t offset) override;
    ssize_t WriteAt(int fd, const void* buf, std::size_t n, off_t offset) override;
    off_t Size(int fd) override;
    int Status(int fd, FileStatus& status) override;
    int LinkStatus(const std::string& path, FileStatus& status) override;
    int RealPath(const std::string& path, std::string& resolved) override;
    int Access(const std::string& path, int mode) override;
    int ChangeMode(int fd, mode_t mode) override;
    int ChangeOwner(int fd, uid_t uid, gid_t gid) override;
    int Map(int fd, std::size_t length, void*& address) override;
    int Unmap(void* address, std::size_t length) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;
    int Flock(int fd, int operation) override;

private:
    // Logs the call; true when it is to fail (errno is then set).
    bool Enter(IoCall call, std::string path, std::string to = {});
    std::string PathOf(int fd) const;

    FileIo& inner_;
    std::vector<IoEvent> log_;
    std::map<int, std::string> paths_;
    std::map<void*, std::string> mapped_;  // mapping -> the file it shows
    long failAt_ = 0;
    long crashAt_ = 0;
    long shortAt_ = 0;
    std::size_t shortBytes_ = 0;
    int error_ = EIO;
    bool crashed_ = false;
};

}  // namespace vocatrek::testing
