#pragma once
// Data files held in memory, behind the I/O seam, so a fuzz target can
// hand the record files, the sort and the picture loader any file content
// without touching the disk, thousands of times a second.
//
// A file may be longer than the bytes it holds: past its bytes it reads as
// zeros up to its size (a sparse file), so a target can present a file of
// more records than a fuzz input can carry.
//
// Directories are names: "." always, others once made; a file "d/n" lies
// in the directory "d". There are no links: the *At calls name a file
// within the directory's name, an unnamed file lives until it is closed.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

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
    ssize_t Read(int fd, void* buf, std::size_t n) override;
    ssize_t Write(int fd, const void* buf, std::size_t n) override;
    int PathStatus(const std::string& path, FileStatus& status) override;
    int MakeDirectory(const std::string& path, mode_t mode) override;
    int ListDirectory(int fd, std::vector<std::string>& names) override;
    // Every name at the first read of a descriptor, none after.
    ssize_t ReadDirectory(int fd, std::vector<std::string>& names) override;
    int OpenUnnamed(const std::string& directory) override;
    int OpenAt(int dirFd, const std::string& name, int flags, mode_t mode) override;
    int LinkStatusAt(int dirFd, const std::string& name, FileStatus& status) override;
    int RenameAt(int dirFd, const std::string& from, const std::string& to) override;
    int UnlinkAt(int dirFd, const std::string& name) override;

private:
    struct Descriptor {
        std::string path;  // a directory's name, or the file's (its key for an unnamed one)
        bool writable = false;
        bool directory = false;
        bool unnamed = false;  // the file goes when this descriptor is closed
        off_t position = 0;    // of Read and Write
    };
    // The name of name within the directory open at dirFd; "" when dirFd
    // is no directory's.
    std::string Within(int dirFd, const std::string& name) const;
    MemoryFile* FileOf(int fd);
    // Materialises the sparse tail up to `end` so it can be written.
    static void Fill(MemoryFile& file, std::int64_t end);

    std::map<std::string, MemoryFile> files_;
    std::set<std::string> directories_ = {"."};
    std::map<int, Descriptor> open_;
    int nextFd_ = 3;
    int nextUnnamed_ = 0;
};

}  // namespace vocatrek::fuzzing
