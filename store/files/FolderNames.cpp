#include "store/files/FolderNames.h"

#include <fcntl.h>

#include <cerrno>
#include <vector>

#include "platform/FatalError.h"

namespace vocatrek {

void EachNameInFolder(FileIo& io, int dirFd, const std::string& shown, const NameVisit& visit) {
    OpenFile own(io, shown);
    // A descriptor of its own, so its position is the listing's alone;
    // never a FIFO waited on.
    if (const int fd = io.OpenAt(dirFd, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY, 0); fd >= 0)
        own.Adopt(fd);
    else
        throw FatalError{"read", shown, errno, {}};
    std::vector<std::string> names;
    while (true) {
        const ssize_t got = io.ReadDirectory(own.fd(), names);
        if (got < 0) throw FatalError{"read", shown, errno, {}};
        if (got == 0) break;
        for (const std::string& name : names) visit(name);
    }
    own.Close();
}

}  // namespace vocatrek
