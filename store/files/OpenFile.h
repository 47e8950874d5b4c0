#pragma once
// A file descriptor of the data files (or of a directory) that is closed
// on every way out. Close() reports a failing close as FatalError; when
// the scope is left by a FatalError already on its way, the descriptor is
// closed quietly. Sync() of a directory makes the names in it durable,
// and its failure is reported like a file's.

#include <string>
#include <utility>

#include "store/files/FileIo.h"

namespace vocatrek {

class OpenFile {
public:
    OpenFile(FileIo& io, std::string name) : io_(io), name_(std::move(name)) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    // Opens name; FatalError("open") on failure, or FatalError("create")
    // when flags ask for a new file (O_CREAT | O_EXCL). Pre: not open.
    void Open(int flags, mode_t mode = 0644);
    // Opens name when it is there: false, nothing open, when it is not
    // (ENOENT); any other failure as Open. Pre: not open.
    bool OpenIfPresent(int flags);
    // Takes a descriptor opened otherwise (within a directory, unnamed),
    // to be closed as any other. Pre: not open, fd open.
    void Adopt(int fd) { fd_ = fd; }
    // Closes; FatalError("close") on failure. Closing a closed file does nothing.
    void Close();
    // FatalError("sync") on failure.
    void Sync();

    int fd() const { return fd_; }
    const std::string& name() const { return name_; }
    bool IsOpen() const { return fd_ >= 0; }
    // The seam it is reached through (not part of the file's state).
    FileIo& io() const { return io_; }

private:
    FileIo& io_;
    std::string name_;
    int fd_ = -1;
};

}  // namespace vocatrek
