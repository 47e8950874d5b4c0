#include "store/files/WorkFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <vector>

#include "platform/FatalError.h"
#include "store/files/FolderNames.h"
#include "store/files/OpenFile.h"

namespace vocatrek {

namespace {

// ".NAME." and six letters or digits, as mkstemp makes them.
constexpr std::string_view kSuffixLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixBytes = 6;
// Names tried before giving up, as mkstemp gives up.
constexpr int kAttempts = 100;

std::string WorkEntryOf(const std::string& entry, std::mt19937& random) {
    std::string name = "." + entry + ".";
    std::uniform_int_distribution<std::size_t> letter(0, kSuffixLetters.size() - 1);
    for (std::size_t k = 0; k < kSuffixBytes; ++k) name += kSuffixLetters[letter(random)];
    return name;
}

// NAME when file is ".NAME.XXXXXX".
std::optional<std::string_view> NameOfWorkEntry(std::string_view file) {
    if (file.size() < 3 + kSuffixBytes || file.front() != '.' || file[file.size() - kSuffixBytes - 1] != '.')
        return std::nullopt;
    for (const char c : file.substr(file.size() - kSuffixBytes))
        if (kSuffixLetters.find(c) == std::string_view::npos) return std::nullopt;
    return file.substr(1, file.size() - kSuffixBytes - 2);
}

bool SameFile(const FileStatus& a, const FileStatus& b) { return a.device == b.device && a.inode == b.inode; }

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

WorkFile::WorkFile(FileIo& io, int dirFd, std::string entry, std::string shown, const FileStatus* replaced)
    : io_(io), dirFd_(dirFd), entry_(std::move(entry)), shown_(std::move(shown)) {
    std::random_device seed;
    std::mt19937 random(seed());
    // Gives up the work file made so far and reports error.
    auto fail = [&](int error) {
        if (fd_ >= 0) {
            io_.UnlinkAt(dirFd_, workEntry_);
            io_.Close(fd_);
            fd_ = -1;
        }
        throw FatalError{"write", shown_, error, {}};
    };
    for (int attempt = 0; fd_ < 0; ++attempt) {
        if (attempt == kAttempts) fail(EEXIST);
        workEntry_ = WorkEntryOf(entry_, random);
        const int fd = io_.OpenAt(dirFd_, workEntry_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            fail(errno);
        }
        fd_ = fd;
        if (io_.Flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            // Held: another export's clean-up has it and removes it.
            if (errno != EWOULDBLOCK) fail(errno);
            io_.Close(fd_);
            fd_ = -1;
            continue;
        }
        FileStatus mine, named;
        if (io_.Status(fd_, mine) != 0) fail(errno);
        const bool gone = io_.LinkStatusAt(dirFd_, workEntry_, named) != 0;
        if (gone && errno != ENOENT) fail(errno);
        if (gone || !SameFile(mine, named)) {
            // Taken by a clean-up before it was locked: another one.
            io_.Close(fd_);
            fd_ = -1;
        }
    }
    const mode_t mode = replaced != nullptr ? (replaced->mode & 07777) : (0666 & ~CurrentUmask());
    if (io_.ChangeMode(fd_, mode) != 0) fail(errno);
    // The owner too where the system lets us (root exporting another's
    // file); elsewhere the file is the exporter's, as any new file is.
    if (replaced != nullptr && (replaced->uid != ::geteuid() || replaced->gid != ::getegid()) &&
        io_.ChangeOwner(fd_, replaced->uid, replaced->gid) != 0) {
        // Not allowed: the new file stays the exporter's.
    }
}

WorkFile::~WorkFile() {
    if (fd_ < 0) return;
    // Removed while still locked, so no clean-up takes it for a leftover.
    if (!renamed_) io_.UnlinkAt(dirFd_, workEntry_);
    io_.Close(fd_);
}

void WorkFile::Commit() {
    if (io_.Fsync(fd_) != 0) throw FatalError{"write", shown_, errno, {}};
    // Renamed while still locked: until then it is a live export's.
    if (io_.RenameAt(dirFd_, workEntry_, entry_) != 0) throw FatalError{"write", shown_, errno, {}};
    renamed_ = true;
    const int fd = fd_;
    fd_ = -1;
    if (io_.Close(fd) != 0) throw FatalError{"write", shown_, errno, {}};
}

void RemoveLeftWorkFiles(FileIo& io, int dirFd, const std::string& shown,
                         const std::function<bool(std::string_view name)>& ours) {
    auto fail = [&](int error) { throw FatalError{"write", shown, error, {}}; };
    EachNameInFolder(io, dirFd, shown, [&](const std::string& name) {
        const std::optional<std::string_view> of = NameOfWorkEntry(name);
        if (!of || !ours(*of)) return;
        // Never through a link, never waiting on a FIFO.
        const int fd = io.OpenAt(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
        if (fd < 0) {
            // Gone meanwhile, a link, or not ours to read: left.
            if (errno == ENOENT || errno == ELOOP || errno == EACCES || errno == ENXIO) return;
            fail(errno);
        }
        OpenFile file(io, shown);
        file.Adopt(fd);
        FileStatus status;
        if (io.Status(fd, status) != 0) fail(errno);
        if (S_ISREG(status.mode)) {
            if (io.Flock(fd, LOCK_EX | LOCK_NB) == 0) {
                // Nobody holds it. Still the file under that name?
                FileStatus named;
                if (io.LinkStatusAt(dirFd, name, named) != 0) {
                    if (errno != ENOENT) fail(errno);
                } else if (SameFile(status, named) && io.UnlinkAt(dirFd, name) != 0 && errno != ENOENT) {
                    fail(errno);
                }
            } else if (errno != EWOULDBLOCK) {
                fail(errno);
            }
        }
        file.Close();
    });
}

}  // namespace vocatrek
