#include "cli/output/Folder.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/FatalError.h"

namespace vocatrek::cli {

namespace {

// A folder opened to be read, listed or locked: never a FIFO waited on.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY;

}  // namespace

std::vector<std::string> NamesInFolder(const OpenFile& folder) {
    std::vector<std::string> names;
    if (folder.io().ListDirectory(folder.fd(), names) != 0)
        throw FatalError{"read", folder.name(), errno, {}};
    return names;
}

std::vector<std::string> NamesInFolder(FileIo& io, const std::string& dir) {
    OpenFile folder(io, dir);
    if (const int fd = io.Open(dir, kFolderFlags, 0); fd >= 0)
        folder.Adopt(fd);
    else
        throw FatalError{"read", dir, errno, {}};
    std::vector<std::string> names = NamesInFolder(folder);
    folder.Close();
    return names;
}

void MakeFolders(OpenFile& folder) {
    const std::string& dir = folder.name();
    for (std::size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
        const std::string path = at == std::string::npos ? dir : dir.substr(0, at);
        if (!path.empty() && folder.io().MakeDirectory(path, 0777) != 0 && errno != EEXIST)
            throw FatalError{"make", path, errno, {}};
        if (at == std::string::npos) break;
    }
    const int fd = folder.io().Open(dir, kFolderFlags, 0);
    if (fd < 0) {
        if (errno == ENOTDIR) throw FatalError{"make", dir, 0, "a file of that name is there"};
        throw FatalError{"make", dir, errno, {}};
    }
    folder.Adopt(fd);
}

LockOutcome LockFolder(const OpenFile& folder, LockWaiter& waiter) {
    FileIo& io = folder.io();
    while (io.Flock(folder.fd(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) throw FatalError{"lock", folder.name(), errno, {}};
        if (!waiter.KeepWaiting(folder.name())) return LockOutcome::GaveUp;
    }
    return LockOutcome::Held;
}

}  // namespace vocatrek::cli
