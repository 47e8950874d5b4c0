#pragma once
// Data files held in memory, behind the I/O seam, so a fuzz target can
// hand the record files, the sort and the picture loader any file content
// without touching the disk, thousands of times a second.
//
// A file may be longer than the bytes it holds: past its bytes it reads as
// zeros up to its size (a sparse file), so a target can present a file of
// more records than a fuzz input can carry.

#include <cstdint>
#include <map>
#include <string>

#include "store/files/FileIo.h"

namespace vocatrek::fuzzing {

struct MemoryFile {
    std::string bytes;
    std::int64_t size = 0;  // >= bytes.size()
};

class MemoryFileIo : public FileIo {
public:
    // Creates or replaces name; size below the bytes' length is raised to it.
    void Put(const std::string& name, std::string bytes, std::int64_t size = 0);
    bool Exists(const std::string& name) const { return files_.count(name) != 0; }
    // The file's whole content, sparse tail included. Pre: it exists.
    std::string Content(const std::string& name) const;
    int OpenDescriptors() const { return static_cast<int>(open_.size()); }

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
    int Truncate(int fd, off_t length) override;
    int Close(int fd) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;
    int Flock(int fd, int operation) override;

private:
    struct Descriptor {
        std::string path;  // "." for the directory
        bool writable = false;
    };
    MemoryFile* FileOf(int fd);
    // Materialises the sparse tail up to `end` so it can be written.
    static void Fill(MemoryFile& file, std::int64_t end);

    std::map<std::string, MemoryFile> files_;
    std::map<int, Descriptor> open_;
    int nextFd_ = 3;
};

}  // namespace vocatrek::fuzzing
