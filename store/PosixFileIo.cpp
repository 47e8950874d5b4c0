#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "FileIo.h"

namespace vocatrek {

int PosixFileIo::Open(const std::string& path, int flags, mode_t mode) {
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t PosixFileIo::ReadAt(int fd, void* buf, std::size_t n, off_t offset) {
    // Whole records or the end of the file: a short read is continued.
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd, static_cast<char*>(buf) + done, n - done,
                            offset + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(done);
}

ssize_t PosixFileIo::WriteAt(int fd, const void* buf, std::size_t n, off_t offset) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t w = ::pwrite(fd, static_cast<const char*>(buf) + done, n - done,
                             offset + static_cast<off_t>(done));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return -1;
        if (w == 0) {
            errno = ENOSPC;
            return -1;
        }
        done += static_cast<std::size_t>(w);
    }
    return static_cast<ssize_t>(done);
}

off_t PosixFileIo::Size(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    return st.st_size;
}

int PosixFileIo::Truncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int PosixFileIo::Fsync(int fd) { return ::fsync(fd); }
int PosixFileIo::Close(int fd) { return ::close(fd); }
int PosixFileIo::Rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}
int PosixFileIo::Unlink(const std::string& path) { return ::unlink(path.c_str()); }
int PosixFileIo::Flock(int fd, int operation) {
    int r;
    do r = ::flock(fd, operation);
    while (r < 0 && errno == EINTR);
    return r;
}

}  // namespace vocatrek
