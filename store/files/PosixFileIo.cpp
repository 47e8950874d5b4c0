#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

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

}  // namespace vocatrek
