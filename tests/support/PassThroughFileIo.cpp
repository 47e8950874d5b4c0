#include "tests/support/PassThroughFileIo.h"

#include <cerrno>

namespace vocatrek::testing {

const char* NameOf(IoCall call) {
    static const char* names[] = {"open",  "read",  "write", "size",  "status", "lstat",
                                  "realpath", "access", "chmod", "chown", "mmap", "munmap", "fsync",
                                  "close", "rename", "unlink", "flock", "stream read", "stream write",
                                  "stat", "mkdir", "readdir", "tmpfile", "openat", "fstatat", "renameat",
                                  "unlinkat", "ftruncate", "getdents"};
    static_assert(std::size(names) == static_cast<std::size_t>(IoCall::ReadDirectory) + 1);
    return names[static_cast<int>(call)];
}


namespace {

// -1 with errno set, as a failing system call leaves it.
template <typename Result>
Result Failed(int error) {
    errno = error;
    return static_cast<Result>(-1);
}

}  // namespace

std::string PassThroughFileIo::PathOf(int fd) const {
    auto it = paths_.find(fd);
    return it == paths_.end() ? std::string() : it->second;
}

std::string PassThroughFileIo::Within(int dirFd, const std::string& name) const {
    const std::string dir = PathOf(dirFd);
    return dir.empty() || dir == "." ? name : dir + (dir.back() == '/' ? "" : "/") + name;
}

int PassThroughFileIo::Open(const std::string& path, int flags, mode_t mode) {
    if (const auto error = Before({IoCall::Open, path, {}})) return Failed<int>(*error);
    const int fd = inner_.Open(path, flags, mode);
    // Only a real descriptor is recorded. The system reuses numbers, so if 5 was closed and is
    // handed out again, the assignment makes it stand for the new file.
    if (fd >= 0) paths_[fd] = path;
    return fd;
}

ssize_t PassThroughFileIo::ReadAt(int fd, void* buf, std::size_t n, off_t offset) {
    if (const auto error = Before({IoCall::ReadAt, PathOf(fd), {}})) return Failed<ssize_t>(*error);
    return inner_.ReadAt(fd, buf, n, offset);
}

ssize_t PassThroughFileIo::WriteAt(int fd, const void* buf, std::size_t n, off_t offset) {
    if (const auto error = Before({IoCall::WriteAt, PathOf(fd), {}})) return Failed<ssize_t>(*error);
    // A shortened write goes to the inner object as a smaller count: if WriteLength(100) gives 40,
    // at most 40 bytes are written and the caller gets the inner result.
    return inner_.WriteAt(fd, buf, WriteLength(n), offset);
}

off_t PassThroughFileIo::Size(int fd) {
    if (const auto error = Before({IoCall::Size, PathOf(fd), {}})) return Failed<off_t>(*error);
    return inner_.Size(fd);
}

int PassThroughFileIo::Status(int fd, FileStatus& status) {
    if (const auto error = Before({IoCall::Status, PathOf(fd), {}})) return Failed<int>(*error);
    return inner_.Status(fd, status);
}

int PassThroughFileIo::LinkStatus(const std::string& path, FileStatus& status) {
    if (const auto error = Before({IoCall::LinkStatus, path, {}})) return Failed<int>(*error);
    return inner_.LinkStatus(path, status);
}

int PassThroughFileIo::RealPath(const std::string& path, std::string& resolved) {
    if (const auto error = Before({IoCall::RealPath, path, {}})) return Failed<int>(*error);
    return inner_.RealPath(path, resolved);
}

int PassThroughFileIo::Access(const std::string& path, int mode) {
    if (const auto error = Before({IoCall::Access, path, {}})) return Failed<int>(*error);
    return inner_.Access(path, mode);
}

int PassThroughFileIo::ChangeMode(int fd, mode_t mode) {
    if (const auto error = Before({IoCall::ChangeMode, PathOf(fd), {}})) return Failed<int>(*error);
    return inner_.ChangeMode(fd, mode);
}

int PassThroughFileIo::ChangeOwner(int fd, uid_t uid, gid_t gid) {
    if (const auto error = Before({IoCall::ChangeOwner, PathOf(fd), {}})) return Failed<int>(*error);
    return inner_.ChangeOwner(fd, uid, gid);
}

int PassThroughFileIo::Map(int fd, std::size_t length, void*& address) {
    if (const auto error = Before({IoCall::Map, PathOf(fd), {}})) return Failed<int>(*error);
    const int r = inner_.Map(fd, length, address);
    // Keeps a copy of the path under the address, because a mapping outlives the closing of its
    // descriptor, after which PathOf(fd) finds nothing.
    if (r == 0) mapped_[address] = PathOf(fd);
    return r;
}

int PassThroughFileIo::Unmap(void* address, std::size_t length) {
    auto it = mapped_.find(address);
    const std::string path = it == mapped_.end() ? std::string() : it->second;
    const auto error = Before({IoCall::Unmap, path, {}});
    if (it != mapped_.end()) mapped_.erase(it);
    const int r = inner_.Unmap(address, length);
    // Failed() comes after the inner call, so that the errno the caller sees is the chosen one and
    // not one left by the inner unmap.
    return error ? Failed<int>(*error) : r;
}

int PassThroughFileIo::Fsync(int fd) {
    if (const auto error = Before({IoCall::Fsync, PathOf(fd), {}})) return Failed<int>(*error);
    return SyncsToDisk() ? inner_.Fsync(fd) : 0;
}

int PassThroughFileIo::Truncate(int fd, off_t length) {
    if (const auto error = Before({IoCall::Truncate, PathOf(fd), {}})) return Failed<int>(*error);
    return inner_.Truncate(fd, length);
}

int PassThroughFileIo::Close(int fd) {
    // Copied before the entry is erased, since the event below still needs the name.
    const std::string path = PathOf(fd);
    paths_.erase(fd);
    const auto error = Before({IoCall::Close, path, {}});
    const int r = inner_.Close(fd);
    return error ? Failed<int>(*error) : r;
}

int PassThroughFileIo::Rename(const std::string& from, const std::string& to) {
    // The paths_ entries are left as they are: a descriptor opened on from goes on reporting that
    // name in its events after the rename.
    if (const auto error = Before({IoCall::Rename, from, to})) return Failed<int>(*error);
    return inner_.Rename(from, to);
}

int PassThroughFileIo::Unlink(const std::string& path) {
    if (const auto error = Before({IoCall::Unlink, path, {}})) return Failed<int>(*error);
    return inner_.Unlink(path);
}

int PassThroughFileIo::Flock(int fd, int operation) {
    if (const auto error = Before({IoCall::Flock, PathOf(fd), {}})) return Failed<int>(*error);
    return inner_.Flock(fd, operation);
}

ssize_t PassThroughFileIo::Read(int fd, void* buf, std::size_t n) {
    if (const auto error = Before({IoCall::Read, PathOf(fd), {}})) return Failed<ssize_t>(*error);
    return inner_.Read(fd, buf, n);
}

ssize_t PassThroughFileIo::Write(int fd, const void* buf, std::size_t n) {
    if (const auto error = Before({IoCall::Write, PathOf(fd), {}})) return Failed<ssize_t>(*error);
    return inner_.Write(fd, buf, WriteLength(n));
}

int PassThroughFileIo::PathStatus(const std::string& path, FileStatus& status) {
    if (const auto error = Before({IoCall::PathStatus, path, {}})) return Failed<int>(*error);
    return inner_.PathStatus(path, status);
}

int PassThroughFileIo::MakeDirectory(const std::string& path, mode_t mode) {
    if (const auto error = Before({IoCall::MakeDirectory, path, {}})) return Failed<int>(*error);
    return inner_.MakeDirectory(path, mode);
}

int PassThroughFileIo::ListDirectory(int fd, std::vector<std::string>& names) {
    if (const auto error = Before({IoCall::ListDirectory, PathOf(fd), {}})) return Failed<int>(*error);
    return inner_.ListDirectory(fd, names);
}

ssize_t PassThroughFileIo::ReadDirectory(int fd, std::vector<std::string>& names) {
    if (const auto error = Before({IoCall::ReadDirectory, PathOf(fd), {}})) return Failed<ssize_t>(*error);
    return inner_.ReadDirectory(fd, names);
}

int PassThroughFileIo::OpenUnnamed(const std::string& directory) {
    const std::string path = "(unnamed in " + directory + ")";
    if (const auto error = Before({IoCall::OpenUnnamed, path, {}})) return Failed<int>(*error);
    const int fd = inner_.OpenUnnamed(directory);
    if (fd >= 0) paths_[fd] = path;
    return fd;
}

int PassThroughFileIo::OpenAt(int dirFd, const std::string& name, int flags, mode_t mode) {
    const std::string path = Within(dirFd, name);
    if (const auto error = Before({IoCall::OpenAt, path, {}})) return Failed<int>(*error);
    const int fd = inner_.OpenAt(dirFd, name, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
}

int PassThroughFileIo::LinkStatusAt(int dirFd, const std::string& name, FileStatus& status) {
    if (const auto error = Before({IoCall::LinkStatusAt, Within(dirFd, name), {}})) return Failed<int>(*error);
    return inner_.LinkStatusAt(dirFd, name, status);
}

int PassThroughFileIo::RenameAt(int dirFd, const std::string& from, const std::string& to) {
    if (const auto error = Before({IoCall::RenameAt, Within(dirFd, from), Within(dirFd, to)}))
        return Failed<int>(*error);
    return inner_.RenameAt(dirFd, from, to);
}

int PassThroughFileIo::UnlinkAt(int dirFd, const std::string& name) {
    if (const auto error = Before({IoCall::UnlinkAt, Within(dirFd, name), {}})) return Failed<int>(*error);
    return inner_.UnlinkAt(dirFd, name);
}

}  // namespace vocatrek::testing
