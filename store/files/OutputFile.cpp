#include "store/files/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/FatalError.h"

namespace vocatrek {

namespace {

[[noreturn]] void Fail(const std::string& name, int error) { throw FatalError{"write", name, error, {}}; }

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

OutputFile::OutputFile(FileIo& io, const std::string& file)
    : io_(io), name_(file) {
    FileStatus status;
    const bool exists = io_.PathStatus(file, status) == 0;
    if (!exists && errno != ENOENT) Fail(name_, errno);
    if (exists && !S_ISREG(status.mode)) {
        // A device or a FIFO: written where it is.
        workName_ = file;
        inPlace_ = io_.Open(file, O_WRONLY | O_NOCTTY, 0);
        if (inPlace_ < 0) Fail(name_, errno);
        return;
    }
    std::string target = file;
    if (exists && io_.RealPath(file, target) != 0) Fail(name_, errno);
    const std::string dir = DirectoryOf(target);
    folder_.emplace(io_, dir);
    const int dirFd = io_.Open(dir, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY, 0);
    if (dirFd < 0) Fail(name_, errno);
    folder_->Adopt(dirFd);
    const std::string base = BaseName(target);
    RemoveLeftWorkFiles(io_, dirFd, name_, [&base](std::string_view name) { return name == base; });
    work_ = std::make_unique<WorkFile>(io_, dirFd, base, name_, exists ? &status : nullptr);
    workName_ = dir + "/" + work_->workEntry();
}

OutputFile::~OutputFile() {
    if (inPlace_ >= 0) io_.Close(inPlace_);
}

void OutputFile::Commit() {
    if (!work_) {
        const int fd = inPlace_;
        inPlace_ = -1;
        if (io_.Close(fd) != 0) Fail(name_, errno);
        return;
    }
    // A writer that opens the file by its name (the xlsx library) writes
    // the same file as the descriptor: it truncates, never replaces it.
    work_->Commit();
    // The rename made durable in its folder.
    folder_->Sync();
    folder_->Close();
}

}  // namespace vocatrek
