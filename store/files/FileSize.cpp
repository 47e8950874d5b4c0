#include "store/files/FileSize.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/FatalError.h"

namespace vocatrek {

std::int64_t FileSize(FileIo& io, const std::string& name) {
    // Opened so that nothing can block: a FIFO would wait for a writer.
    int fd = io.Open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
        if (errno == ENOENT) return 0;
        throw FatalError{"open", name, errno, {}};
    }
    off_t size = io.Size(fd);
    int error = errno;
    const bool closed = io.Close(fd) == 0;
    if (size < 0) throw FatalError{"read", name, error, {}};
    if (!closed) throw FatalError{"close", name, errno, {}};
    return size;
}

}  // namespace vocatrek
