#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "store/files/FileIo.h"

namespace vocatrek {

namespace {

template <typename Call>
auto RetryInterrupted(Call call) {
    decltype(call()) r;
    do r = call();
    while (r < 0 && errno == EINTR);
    return r;
}

void Fill(FileStatus& status, const struct stat& st) {
    status.mode = st.st_mode;
    status.uid = st.st_uid;
    status.gid = st.st_gid;
    status.size = st.st_size;
    status.device = st.st_dev;
    status.inode = st.st_ino;
    auto ns = [](const struct timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    status.modifiedNs = ns(st.st_mtim);
    status.changedNs = ns(st.st_ctim);
}

}  // namespace

int PosixFileIo::Open(const std::string& path, int flags, mode_t mode) {
    return RetryInterrupted([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
}

ssize_t PosixFileIo::ReadAt(int fd, void* buf, std::size_t n, off_t offset) {
    return RetryInterrupted([&] { return ::pread(fd, buf, n, offset); });
}

ssize_t PosixFileIo::WriteAt(int fd, const void* buf, std::size_t n, off_t offset) {
    return RetryInterrupted([&] { return ::pwrite(fd, buf, n, offset); });
}

ssize_t PosixFileIo::Read(int fd, void* buf, std::size_t n) {
    return RetryInterrupted([&] { return ::read(fd, buf, n); });
}

ssize_t PosixFileIo::Write(int fd, const void* buf, std::size_t n) {
    return RetryInterrupted([&] { return ::write(fd, buf, n); });
}

off_t PosixFileIo::Size(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    return st.st_size;
}

int PosixFileIo::Status(int fd, FileStatus& status) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    Fill(status, st);
    return 0;
}

int PosixFileIo::LinkStatus(const std::string& path, FileStatus& status) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return -1;
    Fill(status, st);
    return 0;
}

int PosixFileIo::PathStatus(const std::string& path, FileStatus& status) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    Fill(status, st);
    return 0;
}

int PosixFileIo::RealPath(const std::string& path, std::string& resolved) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return -1;
    resolved = real;
    std::free(real);
    return 0;
}

int PosixFileIo::Access(const std::string& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS);
}

int PosixFileIo::ChangeMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int PosixFileIo::ChangeOwner(int fd, uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); }

int PosixFileIo::Map(int fd, std::size_t length, void*& address) {
    void* at = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (at == MAP_FAILED) return -1;
    address = at;
    return 0;
}

int PosixFileIo::Unmap(void* address, std::size_t length) { return ::munmap(address, length); }
int PosixFileIo::Fsync(int fd) { return RetryInterrupted([&] { return ::fsync(fd); }); }
int PosixFileIo::Truncate(int fd, off_t length) {
    return RetryInterrupted([&] { return ::ftruncate(fd, length); });
}
int PosixFileIo::Close(int fd) { return ::close(fd); }
int PosixFileIo::Rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}
int PosixFileIo::Unlink(const std::string& path) { return ::unlink(path.c_str()); }
int PosixFileIo::Flock(int fd, int operation) {
    return RetryInterrupted([&] { return ::flock(fd, operation); });
}

int PosixFileIo::MakeDirectory(const std::string& path, mode_t mode) { return ::mkdir(path.c_str(), mode); }

int PosixFileIo::ListDirectory(int fd, std::vector<std::string>& names) {
    // A descriptor of its own, so the caller's keeps its place.
    const int own = RetryInterrupted(
        [&] { return ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (own < 0) return -1;
    DIR* directory = ::fdopendir(own);
    if (directory == nullptr) {
        const int error = errno;
        ::close(own);
        errno = error;
        return -1;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(directory, ::closedir);
    names.clear();
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) return errno == 0 ? 0 : -1;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
}

ssize_t PosixFileIo::ReadDirectory(int fd, std::vector<std::string>& names) {
    // The kernel's own records, read straight into a buffer of the
    // stack: 32 KiB holds some seven hundred names of cards.
    alignas(alignof(dirent64)) char buffer[32 * 1024];
    names.clear();
    const ssize_t n = RetryInterrupted([&] { return ::getdents64(fd, buffer, sizeof buffer); });
    if (n <= 0) return n;
    for (ssize_t at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
        at += entry->d_reclen;
    }
    return n;
}

int PosixFileIo::OpenUnnamed(const std::string& directory) {
    const int fd = RetryInterrupted(
        [&] { return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600); });
    if (fd >= 0) return fd;
    // No O_TMPFILE here: a name of its own for a moment.
    std::string pattern = directory + "/vocatrek-XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named < 0) return -1;
    ::unlink(pattern.c_str());
    return named;
}

int PosixFileIo::OpenAt(int dirFd, const std::string& name, int flags, mode_t mode) {
    return RetryInterrupted([&] { return ::openat(dirFd, name.c_str(), flags | O_CLOEXEC, mode); });
}

int PosixFileIo::LinkStatusAt(int dirFd, const std::string& name, FileStatus& status) {
    struct stat st;
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    Fill(status, st);
    return 0;
}

int PosixFileIo::RenameAt(int dirFd, const std::string& from, const std::string& to) {
    return ::renameat(dirFd, from.c_str(), dirFd, to.c_str());
}

int PosixFileIo::UnlinkAt(int dirFd, const std::string& name) { return ::unlinkat(dirFd, name.c_str(), 0); }

}  // namespace vocatrek
