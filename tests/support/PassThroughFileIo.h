#pragma once
// A FileIo that passes every call on to another one: the base of the test
// stand-ins of the I/O seam. A stand-in that changes one or two calls (a
// lock that does nothing, an older order of steps) overrides just those;
// one that watches or fails calls (FaultyFileIo) overrides Before(), which
// every call passes through with the file it concerns.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/files/FileIo.h"

namespace vocatrek::testing {

enum class IoCall {
    Open, ReadAt, WriteAt, Size, Status, LinkStatus, RealPath, Access, ChangeMode, ChangeOwner,
    Map, Unmap, Fsync, Close, Rename, Unlink, Flock,
    Read, Write, PathStatus, MakeDirectory, ListDirectory, OpenUnnamed, OpenAt, LinkStatusAt, RenameAt, UnlinkAt, Truncate,
    ReadDirectory
};

struct IoEvent {
    IoCall call;
    // The file named or the one the descriptor was opened on; a name
    // within a directory's descriptor (the *At calls) as that directory's
    // path, "/", the name; an unnamed file as "(unnamed in DIR)".
    std::string path;
    std::string to;    // the new name of a rename
};

class PassThroughFileIo : public FileIo {
public:
    explicit PassThroughFileIo(FileIo& inner) : inner_(inner) {}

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
    ssize_t ReadDirectory(int fd, std::vector<std::string>& names) override;
    int OpenUnnamed(const std::string& directory) override;
    int OpenAt(int dirFd, const std::string& name, int flags, mode_t mode) override;
    int LinkStatusAt(int dirFd, const std::string& name, FileStatus& status) override;
    int RenameAt(int dirFd, const std::string& from, const std::string& to) override;
    int UnlinkAt(int dirFd, const std::string& name) override;

    // The path a descriptor was opened on ("" when it was not opened here:
    // standard input and output).
    std::string PathOf(int fd) const;

protected:
    // Every call, before it is performed: the error it is to fail with, as
    // the system would report it (errno), or none to pass it on. A failing
    // close or unmap has still released its descriptor or mapping, as on
    // Linux; every other failing call does nothing. May throw to stop the
    // program at that call.
    virtual std::optional<int> Before(const IoEvent& event) {
        (void)event;
        return std::nullopt;
    }
    // How many of the n bytes of a write that passes are written.
    virtual std::size_t WriteLength(std::size_t n) { return n; }
    // Whether an fsync that passes reaches the file system; one that does
    // not succeeds at once.
    virtual bool SyncsToDisk() { return true; }

    FileIo& inner() { return inner_; }

private:
    std::string Within(int dirFd, const std::string& name) const;

    FileIo& inner_;
    std::map<int, std::string> paths_;     // descriptor -> the file it was opened on
    std::map<void*, std::string> mapped_;  // mapping -> the file it shows
};

// "open", "write", "rename" ...: a call as the sweeps name it.
const char* NameOf(IoCall call);

}  // namespace vocatrek::testing
