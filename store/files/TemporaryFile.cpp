#include "store/files/TemporaryFile.h"

#include <cerrno>

#include "platform/FatalError.h"

namespace vocatrek {

int OpenTemporaryFile(FileIo& io, const std::string& what, const char* tmpdir) {
    const std::string dir = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    const int fd = io.OpenUnnamed(dir);
    if (fd < 0) throw FatalError{"write", what + " in " + dir, errno, {}};
    return fd;
}

}  // namespace vocatrek
