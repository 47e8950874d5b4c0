#pragma once
// The I/O seam of the data files: every system call the record files,
// the sort and compaction make goes through one FileIo, so tests can fail
// or stop any single call. Calls return what the system call returns (-1
// with errno set on failure).

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace vocatrek {

class FileIo {
public:
    virtual ~FileIo() = default;
    virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
    virtual ssize_t ReadAt(int fd, void* buf, std::size_t n, off_t offset) = 0;
    virtual ssize_t WriteAt(int fd, const void* buf, std::size_t n, off_t offset) = 0;
    virtual off_t Size(int fd) = 0;  // -1 on failure
    virtual int Truncate(int fd, off_t length) = 0;
    virtual int Fsync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Unlink(const std::string& path) = 0;
    virtual int Flock(int fd, int operation) = 0;
};

// The real file system.
class PosixFileIo : public FileIo {
public:
    int Open(const std::string& path, int flags, mode_t mode) override;
    ssize_t ReadAt(int fd, void* buf, std::size_t n, off_t offset) override;
    ssize_t WriteAt(int fd, const void* buf, std::size_t n, off_t offset) override;
    off_t Size(int fd) override;
    int Truncate(int fd, off_t length) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;
    int Flock(int fd, int operation) override;
};

}  // namespace vocatrek
