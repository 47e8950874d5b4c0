#include "fuzz/MemoryFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vocatrek::fuzzing {

namespace {

// Past this a write is refused as a full disk: no fuzz input needs more,
// and a wild offset must not exhaust memory.
constexpr std::int64_t kMaxMaterialised = 16 << 20;

}  // namespace

void MemoryFileIo::Put(const std::string& name, std::string bytes, std::int64_t size) {
    MemoryFile& f = files_[name];
    // The size is taken before the bytes are moved away on the next line. Five bytes with size 0
    // give size 5; with size 100 they leave 95 zeros implied.
    f.size = std::max<std::int64_t>(size, static_cast<std::int64_t>(bytes.size()));
    f.bytes = std::move(bytes);
}

std::string MemoryFileIo::Content(const std::string& name) const {
    const MemoryFile& f = files_.at(name);
    std::string all = f.bytes;
    all.resize(static_cast<std::size_t>(f.size), '\0');
    return all;
}

MemoryFile* MemoryFileIo::FileOf(int fd) {
    auto d = open_.find(fd);
    if (d == open_.end() || d->second.directory) return nullptr;
    auto f = files_.find(d->second.path);
    return f == files_.end() ? nullptr : &f->second;
}

// Only ever grows. With 10 bytes held and size 100, an end of 40 leaves 40 bytes held and the size
// still 100.
void MemoryFileIo::Fill(MemoryFile& file, std::int64_t end) {
    if (static_cast<std::int64_t>(file.bytes.size()) < end) file.bytes.resize(static_cast<std::size_t>(end), '\0');
    file.size = std::max(file.size, end);
}

int MemoryFileIo::Open(const std::string& path, int flags, mode_t) {
    if (directories_.count(path) != 0) {
        open_[nextFd_] = {.path = path, .directory = true};
        return nextFd_++;
    }
    if (flags & O_DIRECTORY) {
        errno = ENOTDIR;
        return -1;
    }
    auto f = files_.find(path);
    if (f != files_.end() && (flags & O_CREAT) && (flags & O_EXCL)) {
        errno = EEXIST;
        return -1;
    }
    if (f == files_.end()) {
        if (!(flags & O_CREAT)) {
            errno = ENOENT;
            return -1;
        }
        f = files_.emplace(path, MemoryFile{}).first;
    }
    const int access = flags & O_ACCMODE;
    if ((flags & O_TRUNC) && access != O_RDONLY) f->second = MemoryFile{};
    open_[nextFd_] = {.path = path, .writable = access != O_RDONLY};
    return nextFd_++;
}

ssize_t MemoryFileIo::ReadAt(int fd, void* buf, std::size_t n, off_t offset) {
    MemoryFile* f = FileOf(fd);
    if (!f || offset < 0) {
        errno = EBADF;
        return -1;
    }
    if (offset >= f->size) return 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), f->size - offset));
    auto* out = static_cast<char*>(buf);
    // Zeros go in first, then the stored part over them. With 10 bytes held and size 100, reading
    // 20 at offset 5 copies 5 bytes and leaves 15 zeros.
    std::memset(out, 0, count);
    const auto held = static_cast<std::int64_t>(f->bytes.size());
    if (offset < held) {
        const auto stored = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), held - offset));
        std::memcpy(out, f->bytes.data() + offset, stored);
    }
    return static_cast<ssize_t>(count);
}

ssize_t MemoryFileIo::WriteAt(int fd, const void* buf, std::size_t n, off_t offset) {
    MemoryFile* f = FileOf(fd);
    // FileOf comes first: once it succeeds the descriptor exists, so the lookup by index cannot
    // insert a new one.
    if (!f || offset < 0 || !open_[fd].writable) {
        errno = EBADF;
        return -1;
    }
    const std::int64_t end = offset + static_cast<std::int64_t>(n);
    if (end > kMaxMaterialised) {
        errno = ENOSPC;
        return -1;
    }
    // Growing may move the bytes, so their address is taken only afterwards. A gap before the
    // offset becomes zeros.
    Fill(*f, end);
    std::memcpy(f->bytes.data() + offset, buf, n);
    return static_cast<ssize_t>(n);
}

off_t MemoryFileIo::Size(int fd) {
    MemoryFile* f = FileOf(fd);
    if (!f) {
        errno = EBADF;
        return -1;
    }
    return static_cast<off_t>(f->size);
}

int MemoryFileIo::Status(int fd, FileStatus& status) {
    auto d = open_.find(fd);
    if (d == open_.end()) {
        errno = EBADF;
        return -1;
    }
    if (d->second.directory) {
        status = {S_IFDIR | 0755, 0, 0, 0, 0, 0};
        return 0;
    }
    MemoryFile* f = FileOf(fd);
    if (!f) {
        errno = EBADF;
        return -1;
    }
    status = {S_IFREG | 0644, 0, 0, static_cast<off_t>(f->size), 0, 0};
    return 0;
}

int MemoryFileIo::LinkStatus(const std::string& path, FileStatus& status) {
    if (directories_.count(path) != 0) {
        status = {S_IFDIR | 0755, 0, 0, 0, 0, 0};
        return 0;
    }
    auto f = files_.find(path);
    if (f == files_.end()) {
        errno = ENOENT;
        return -1;
    }
    status = {S_IFREG | 0644, 0, 0, static_cast<off_t>(f->second.size), 0, 0};
    return 0;
}

int MemoryFileIo::RealPath(const std::string& path, std::string& resolved) {
    if (!files_.count(path)) {
        errno = ENOENT;
        return -1;
    }
    resolved = "/memory/" + path;
    return 0;
}

// Everything in memory may be written.
int MemoryFileIo::Access(const std::string&, int) { return 0; }

int MemoryFileIo::ChangeMode(int fd, mode_t) { return FileOf(fd) ? 0 : (errno = EBADF, -1); }
int MemoryFileIo::ChangeOwner(int fd, uid_t, gid_t) { return FileOf(fd) ? 0 : (errno = EBADF, -1); }

int MemoryFileIo::Map(int fd, std::size_t length, void*& address) {
    MemoryFile* f = FileOf(fd);
    if (!f || static_cast<std::int64_t>(length) > f->size || f->size > kMaxMaterialised) {
        errno = f ? ENOMEM : EBADF;
        return -1;
    }
    // Nothing writes the file while it is mapped, so its bytes stay put.
    Fill(*f, f->size);
    address = f->bytes.data();
    return 0;
}

int MemoryFileIo::Unmap(void*, std::size_t) { return 0; }

// Looks only for an open descriptor, so the directory can be synced as well.
int MemoryFileIo::Fsync(int fd) {
    if (!open_.count(fd)) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

int MemoryFileIo::Truncate(int fd, off_t length) {
    MemoryFile* f = FileOf(fd);
    if (!f || length < 0 || !open_[fd].writable) {
        errno = EBADF;
        return -1;
    }
    if (length < static_cast<off_t>(f->bytes.size())) f->bytes.resize(static_cast<std::size_t>(length));
    f->size = length;
    return 0;
}

int MemoryFileIo::Close(int fd) {
    auto d = open_.find(fd);
    if (d == open_.end()) {
        errno = EBADF;
        return -1;
    }
    if (d->second.unnamed) files_.erase(d->second.path);
    open_.erase(d);
    return 0;
}

int MemoryFileIo::Rename(const std::string& from, const std::string& to) {
    auto f = files_.find(from);
    if (f == files_.end()) {
        errno = ENOENT;
        return -1;
    }
    // Taken out before the erase, so renaming a file to its own name puts it back instead of
    // losing it.
    MemoryFile moved = std::move(f->second);
    files_.erase(f);
    files_[to] = std::move(moved);
    // Open descriptors follow the file, as on a real file system.
    for (auto& [fd, d] : open_)
        if (d.path == from) d.path = to;
    return 0;
}

int MemoryFileIo::Unlink(const std::string& path) {
    if (files_.erase(path) == 0) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

int MemoryFileIo::Flock(int fd, int) {
    if (!open_.count(fd)) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

ssize_t MemoryFileIo::Read(int fd, void* buf, std::size_t n) {
    const ssize_t got = ReadAt(fd, buf, n, open_.count(fd) != 0 ? open_[fd].position : 0);
    if (got > 0) open_[fd].position += got;
    return got;
}

ssize_t MemoryFileIo::Write(int fd, const void* buf, std::size_t n) {
    const ssize_t put = WriteAt(fd, buf, n, open_.count(fd) != 0 ? open_[fd].position : 0);
    if (put > 0) open_[fd].position += put;
    return put;
}

int MemoryFileIo::PathStatus(const std::string& path, FileStatus& status) { return LinkStatus(path, status); }

int MemoryFileIo::MakeDirectory(const std::string& path, mode_t) {
    if (directories_.count(path) != 0 || files_.count(path) != 0) {
        errno = EEXIST;
        return -1;
    }
    directories_.insert(path);
    return 0;
}

int MemoryFileIo::ListDirectory(int fd, std::vector<std::string>& names) {
    auto d = open_.find(fd);
    if (d == open_.end() || !d->second.directory) {
        errno = d == open_.end() ? EBADF : ENOTDIR;
        return -1;
    }
    const std::string prefix = d->second.path == "." ? "" : d->second.path + "/";
    names.clear();
    auto take = [&](const std::string& path) {
        if (path == "." || path.compare(0, prefix.size(), prefix) != 0) return;
        const std::string name = path.substr(prefix.size());
        if (!name.empty() && name.find('/') == std::string::npos) names.push_back(name);
    };
    for (const auto& [path, file] : files_)
        if (!path.empty() && path.front() != '\0') take(path);
    for (const std::string& path : directories_) take(path);
    return 0;
}

ssize_t MemoryFileIo::ReadDirectory(int fd, std::vector<std::string>& names) {
    if (ListDirectory(fd, names) != 0) return -1;
    Descriptor& d = open_.at(fd);
    // The position of a directory: 0 before its one read, 1 after.
    if (d.position != 0) names.clear();
    d.position = 1;
    return static_cast<ssize_t>(names.size());
}

int MemoryFileIo::OpenUnnamed(const std::string& directory) {
    if (directories_.count(directory) == 0) {
        errno = ENOENT;
        return -1;
    }
    // A key no name can be: listed nowhere, found by no path.
    std::string key(1, '\0');
    key += std::to_string(nextUnnamed_++);
    files_[key] = MemoryFile{};
    open_[nextFd_] = {.path = key, .writable = true, .unnamed = true};
    return nextFd_++;
}

std::string MemoryFileIo::Within(int dirFd, const std::string& name) const {
    auto d = open_.find(dirFd);
    if (d == open_.end() || !d->second.directory) return {};
    return d->second.path == "." ? name : d->second.path + "/" + name;
}

int MemoryFileIo::OpenAt(int dirFd, const std::string& name, int flags, mode_t mode) {
    const std::string path = Within(dirFd, name);
    if (path.empty()) return errno = EBADF, -1;
    return Open(path, flags, mode);
}

int MemoryFileIo::LinkStatusAt(int dirFd, const std::string& name, FileStatus& status) {
    const std::string path = Within(dirFd, name);
    if (path.empty()) return errno = EBADF, -1;
    return LinkStatus(path, status);
}

int MemoryFileIo::RenameAt(int dirFd, const std::string& from, const std::string& to) {
    const std::string source = Within(dirFd, from), target = Within(dirFd, to);
    if (source.empty()) return errno = EBADF, -1;
    return Rename(source, target);
}

int MemoryFileIo::UnlinkAt(int dirFd, const std::string& name) {
    const std::string path = Within(dirFd, name);
    if (path.empty()) return errno = EBADF, -1;
    return Unlink(path);
}

}  // namespace vocatrek::fuzzing
