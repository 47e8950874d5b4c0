#include "store/files/StateFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <tuple>

#include "platform/FatalError.h"

namespace vocatrek {

namespace {

constexpr const char* kDataDirectory = ".";

// The name a failure message gives a directory.
std::string Named(const std::string& path) { return path == kDataDirectory ? "the current directory" : path; }

}  // namespace

std::string StateFilePlace::Beside(std::string_view name) const {
    if (directory == kDataDirectory) return std::string(name);
    return directory + (directory.back() == '/' ? "" : "/") + std::string(name);
}

StateFilePlace PlaceOf(FileIo& io, const std::string& stateFile) {
    const StateFilePlace here{stateFile, stateFile, kDataDirectory};
    FileStatus link;
    if (io.LinkStatus(stateFile, link) != 0) {
        // A missing state file is made empty, here, when it is opened.
        if (errno != ENOENT) throw FatalError{"open", stateFile, errno, {}};
        return here;
    }
    if (!S_ISLNK(link.mode)) return here;
    std::string target;
    if (io.RealPath(stateFile, target) != 0) {
        // A link to nothing: opening the state file refuses it, before
        // anything is written.
        if (errno == ENOENT) return here;
        throw FatalError{"open", stateFile, errno, {}};
    }
    const std::size_t slash = target.rfind('/');
    return {stateFile, target, slash == 0 || slash == std::string::npos ? "/" : target.substr(0, slash)};
}

StateFileLock::~StateFileLock() {
    for (Directory& d : directories_)
        if (d.fd >= 0) io_.Close(d.fd);
}

void StateFileLock::CloseAll() {
    for (Directory& d : directories_)
        if (d.fd >= 0) io_.Close(d.fd);
    directories_.clear();
}

void StateFileLock::OpenDirectories() {
    std::vector<std::string> paths = {kDataDirectory};
    for (const StateFilePlace& p : places_)
        if (std::find(paths.begin(), paths.end(), p.directory) == paths.end()) paths.push_back(p.directory);
    for (const std::string& path : paths) {
        Directory d{path, {path}, io_.Open(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY, 0), {}};
        if (d.fd < 0) throw FatalError{"open", path, errno, {}};
        directories_.push_back(d);
        if (io_.Status(d.fd, directories_.back().status) != 0) throw FatalError{"open", path, errno, {}};
    }
    // One directory under two names (a link to a file in the data
    // directory itself, a bind mount) is locked once: a second lock on it
    // through another descriptor would wait for the first.
    auto key = [](const Directory& d) { return std::make_tuple(d.status.device, d.status.inode); };
    std::stable_sort(directories_.begin(), directories_.end(),
                     [&](const Directory& a, const Directory& b) { return key(a) < key(b); });
    for (std::size_t i = 1; i < directories_.size();) {
        if (key(directories_[i]) != key(directories_[i - 1])) {
            ++i;
            continue;
        }
        io_.Close(directories_[i].fd);
        directories_[i - 1].names.push_back(directories_[i].path);
        directories_.erase(directories_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

StateFileLock::Attempt StateFileLock::LockAll(bool wait, std::string& busy) {
    for (std::size_t i = 0; i < directories_.size(); ++i) {
        Directory& d = directories_[i];
        if (io_.Flock(d.fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) == 0) continue;
        if (wait || errno != EWOULDBLOCK) throw FatalError{"lock", Named(d.path), errno, {}};
        busy = Shown(d);
        // Nothing is held while the other copy is waited for.
        for (std::size_t k = 0; k < i; ++k)
            if (io_.Flock(directories_[k].fd, LOCK_UN) != 0)
                throw FatalError{"unlock", Named(directories_[k].path), errno, {}};
        return Attempt::Busy;
    }
    return Attempt::Locked;
}

std::string StateFileLock::Shown(const Directory& d) {
    if (d.path != kDataDirectory) return d.path;
    std::string real;
    return io_.RealPath(kDataDirectory, real) == 0 ? real : "the data directory";
}

LockOutcome StateFileLock::Take(std::span<const std::string> stateFiles, LockWaiter* waiter) {
    for (;;) {
        places_.clear();
        for (const std::string& name : stateFiles) places_.push_back(PlaceOf(io_, name));
        OpenDirectories();
        std::string busy;
        if (LockAll(waiter == nullptr, busy) == Attempt::Busy) {
            CloseAll();
            if (!waiter->KeepWaiting(busy)) return LockOutcome::GaveUp;
            continue;
        }
        bool moved = false;
        for (const StateFilePlace& p : places_) moved = moved || PlaceOf(io_, p.stateFile).replaced != p.replaced;
        if (!moved) return LockOutcome::Held;
        CloseAll();
    }
}

bool StateFileLock::TryDataDirectory() {
    places_.clear();
    OpenDirectories();
    std::string busy;
    if (LockAll(false, busy) == Attempt::Locked) return true;
    CloseAll();
    return false;
}

void StateFileLock::SyncDirectoryOf(std::size_t i) { SyncDirectory(places_.at(i).directory); }

void StateFileLock::SyncDataDirectory() { SyncDirectory(kDataDirectory); }

void StateFileLock::SyncDirectory(const std::string& path) {
    for (const Directory& d : directories_) {
        if (std::find(d.names.begin(), d.names.end(), path) == d.names.end()) continue;
        if (io_.Fsync(d.fd) != 0) throw FatalError{"sync", Named(d.path), errno, {}};
        return;
    }
    throw FatalError{"sync", Named(path), EBADF, {}};  // not a directory Take locked
}

void StateFileLock::Release() {
    std::vector<Directory> held;
    held.swap(directories_);
    int failed = 0;
    std::string which;
    for (Directory& d : held) {
        if (io_.Close(d.fd) != 0 && failed == 0) {
            failed = errno;
            which = d.path;
        }
    }
    if (failed != 0) throw FatalError{"close", which, failed, {}};
}

}  // namespace vocatrek
