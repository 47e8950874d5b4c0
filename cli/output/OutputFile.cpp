#include "cli/output/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FatalError.h"

namespace vocatrek::cli {

namespace {

[[noreturn]] void Fail(const std::string& name, int error) { throw FatalError{"write", name, error, {}}; }

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

OutputFile::OutputFile(const std::string& file) : name_(file), target_(file) {
    struct stat status {};
    const bool exists = ::stat(file.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) Fail(name_, errno);
    if (exists && !S_ISREG(status.st_mode)) {
        // A device or a FIFO: written where it is, never blocking on the
        // open of a FIFO nobody reads.
        inPlace_ = true;
        workName_ = file;
        fd_ = ::open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) Fail(name_, errno);
        return;
    }
    if (exists) {
        char resolved[PATH_MAX];
        if (::realpath(file.c_str(), resolved) == nullptr) Fail(name_, errno);
        target_ = resolved;
    }
    std::string pattern = DirectoryOf(target_) + "/." + BaseName(target_) + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd_ < 0) Fail(name_, errno);
    workName_ = buffer.data();
    const mode_t mode = exists ? (status.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(fd_, mode) != 0) Fail(name_, errno);
    // The owner too where the system lets us (root exporting another's
    // file); elsewhere the file is the exporter's, as any new file is.
    if (exists && (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) &&
        ::fchown(fd_, status.st_uid, status.st_gid) != 0) {
        // Not allowed: the new file stays the exporter's.
    }
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !inPlace_ && !workName_.empty()) ::unlink(workName_.c_str());
}

void OutputFile::Commit() {
    // A writer that opens the file by its name (the xlsx library) writes
    // the same file as the descriptor: it truncates, never replaces it.
    if (!inPlace_ && ::fsync(fd_) != 0) Fail(name_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(name_, errno);
    if (inPlace_) {
        committed_ = true;
        return;
    }
    if (::rename(workName_.c_str(), target_.c_str()) != 0) Fail(name_, errno);
    committed_ = true;
    // The rename made durable in its directory.
    const int directory = ::open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

}  // namespace vocatrek::cli
