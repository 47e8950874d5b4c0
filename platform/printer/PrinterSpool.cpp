#include "platform/printer/PrinterSpool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ChildProcess.h"
#include "platform/Machine.h"

namespace vocatrek {

namespace {

// The directory the spool file is (or would be) created in.
std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether fd is still the file at path: a spool file deleted, moved or
// replaced while the program runs must not swallow what is printed next.
bool StillNamed(int fd, const std::string& path) {
    struct stat open{}, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

PrinterSpool::PrinterSpool(std::string path) : path_(std::move(path)), shown_(path_) {
    char directory[4096];
    if (!path_.starts_with('/') && ::getcwd(directory, sizeof directory) != nullptr)
        shown_ = std::string(directory) + (directory[1] == '\0' ? "" : "/") + path_;
}

PrinterSpool::~PrinterSpool() {
    if (fd_ >= 0) ::close(fd_);
}

int PrinterSpool::OpenExisting() const {
    // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of
    // waiting for one; a device never becomes the controlling terminal.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    // Printing itself waits as a printer does.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool PrinterSpool::StillOpen() {
    if (fd_ >= 0 && !StillNamed(fd_, path_)) {
        ::close(fd_);
        fd_ = -1;
    }
    return fd_ >= 0;
}

std::uint8_t PrinterSpool::Status() {
    if (StillOpen()) return kPrinterReady;
    fd_ = OpenExisting();
    if (fd_ >= 0) return kPrinterReady;
    // Missing: ready when it may be created here. A name that is a link
    // (to nothing, since opening failed) is not followed.
    struct stat link{};
    if (errno == ENOENT && ::lstat(path_.c_str(), &link) != 0 &&
        ::access(DirectoryOf(path_).c_str(), W_OK | X_OK) == 0)
        return kPrinterReady;
    return kPrinterIoError;
}

bool PrinterSpool::Write(std::span<const std::uint8_t> bytes) {
    if (!StillOpen()) {
        fd_ = OpenExisting();
        if (fd_ < 0 && errno == ENOENT)
            fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                         0644);
        if (fd_ < 0) return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = WriteWithoutSigpipe(fd_, reinterpret_cast<const char*>(bytes.data()) + done,
                                              bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A failed spool is reopened on the next write, so a printer
            // made ready again (space freed, permission given, a reader
            // back on the FIFO) prints.
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace vocatrek
