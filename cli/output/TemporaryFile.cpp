#include "cli/output/TemporaryFile.h"

#include <cerrno>
#include <cstdlib>

#include "platform/FatalError.h"

namespace vocatrek::cli {

int OpenTemporaryFile(FileIo& io, const std::string& what) {
    const char* variable = std::getenv("TMPDIR");
    const std::string dir = variable != nullptr && *variable != '\0' ? variable : "/tmp";
    const int fd = io.OpenUnnamed(dir);
    if (fd < 0) throw FatalError{"write", what + " in " + dir, errno, {}};
    return fd;
}

}  // namespace vocatrek::cli
