#include "store/files/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/FatalError.h"
#include "store/files/FullIo.h"
#include "store/files/OpenFile.h"

namespace vocatrek {

std::string FileKind(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "no regular file";
}

WholeFile ReadWholeFile(FileIo& io, const std::string& path, std::size_t most, Links links) {
    WholeFile file;
    FileStatus status;
    if (links == Links::Refused) {
        if (io.LinkStatus(path, status) != 0) {
            if (errno != ENOENT) throw FatalError{"read", path, errno, {}};
            file.outcome = WholeFileOutcome::Missing;
            return file;
        }
        if (S_ISLNK(status.mode)) {
            file.outcome = WholeFileOutcome::NotRegular;
            file.kind = FileKind(status.mode);
            return file;
        }
    }
    // Never waiting: a FIFO put under the name is looked at, not opened
    // to wait for a writer.
    const int fd = io.Open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refused ? O_NOFOLLOW : 0), 0);
    if (fd < 0) {
        file.error = errno;
        file.outcome = errno == ENOENT ? WholeFileOutcome::Missing
                       : errno == ELOOP ? WholeFileOutcome::NotRegular
                                        : WholeFileOutcome::CannotOpen;
        if (errno == ELOOP) file.kind = FileKind(S_IFLNK);
        return file;
    }
    OpenFile opened(io, path);
    opened.Adopt(fd);
    if (io.Status(fd, status) != 0) throw FatalError{"read", path, errno, {}};
    if (!S_ISREG(status.mode)) {
        opened.Close();
        file.outcome = WholeFileOutcome::NotRegular;
        file.kind = FileKind(status.mode);
        return file;
    }
    file.bytes.resize(most + 1);
    file.bytes.resize(ReadFully(io, fd, path, file.bytes.data(), file.bytes.size(), 0));
    opened.Close();
    if (file.bytes.size() > most) {
        file.bytes.clear();
        file.outcome = WholeFileOutcome::TooLarge;
    }
    return file;
}

std::string WhyNotRead(const std::string& shown, const WholeFile& file, std::size_t most) {
    switch (file.outcome) {
        case WholeFileOutcome::Read: break;
        case WholeFileOutcome::Missing: return shown + ": there is no such file";
        case WholeFileOutcome::CannotOpen: return shown + " cannot be opened: " + std::strerror(file.error);
        case WholeFileOutcome::NotRegular: return shown + " is " + file.kind + ", not a file";
        case WholeFileOutcome::TooLarge: return shown + " is larger than " + std::to_string(most) + " bytes";
    }
    return shown;
}

}  // namespace vocatrek
