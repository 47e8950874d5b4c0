#include "store/FileSize.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/FatalError.h"

namespace vocatrek {

std::int64_t FileSize(FileIo& io, const std::string& name) {
    int fd = io.Open(name, O_RDONLY, 0);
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
