#include "launcher/start/ProgramCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vocatrek {

int RunnableError(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return EACCES;  // as execve says of a directory
    if (::access(path.c_str(), X_OK) != 0) return errno;
    return 0;
}

std::optional<StartFailure> CheckProgram(const std::vector<std::string>& candidates) {
    // The search stops at the first candidate that is there; an error of
    // 0 there means that one would be run.
    const StartFailure failure = StartProgram(candidates, RunnableError);
    if (failure.error == 0) return std::nullopt;
    return failure;
}

}  // namespace vocatrek
