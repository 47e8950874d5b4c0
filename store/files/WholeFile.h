#pragma once
// A small file read whole through the seam: the settings, a cover
// letter's template. Only a regular file is read: a FIFO or a device
// under the name could block the reader or never end, so it is refused
// without waiting, and so is a file larger than the caller's bound.

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "store/files/FileIo.h"

namespace vocatrek {

enum class WholeFileOutcome {
    Read,        // bytes hold the file
    Missing,     // no such file
    CannotOpen,  // it could not be opened (error says why)
    NotRegular,  // a FIFO, a device, a directory, a link when links are refused (kind says which)
    TooLarge,    // more than the bound
};

struct WholeFile {
    WholeFileOutcome outcome = WholeFileOutcome::Read;
    std::string bytes;
    int error = 0;     // CannotOpen: errno
    std::string kind;  // NotRegular: "a FIFO", "a directory", "a symbolic link"
};

// Whether a symbolic link under the name is followed or refused (a file
// only the program writes is never read through one).
enum class Links { Followed, Refused };

// What a file of this mode is, in a few words: "a FIFO", "a directory".
std::string FileKind(mode_t mode);

// The file at path, at most `most` bytes. A look at the name failing
// (with links refused), or a read failing part way, is
// FatalError("read", path).
WholeFile ReadWholeFile(FileIo& io, const std::string& path, std::size_t most, Links links);

// Why a file was not read, as one sentence without a full stop, after
// its name as shown: "letter.txt: there is no such file", "letter.txt is
// a FIFO, not a file". Pre: not Read.
std::string WhyNotRead(const std::string& shown, const WholeFile& file, std::size_t most);

}  // namespace vocatrek
