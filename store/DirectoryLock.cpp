#include "store/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/FatalError.h"

namespace vocatrek {

DirectoryLock::DirectoryLock(FileIo& io) : directory_(io, ".") {
    directory_.Open(O_RDONLY | O_DIRECTORY);
    if (io.Flock(directory_.fd(), LOCK_EX) != 0) throw FatalError{"lock", "the current directory", errno, {}};
}

}  // namespace vocatrek
