#include "launcher/start/ProgramStart.h"

#include <cerrno>

namespace vocatrek {

std::vector<std::string> ProgramCandidates(std::string_view selfExecutable) {
    std::vector<std::string> candidates;
    const std::size_t slash = selfExecutable.rfind('/');
    if (slash != std::string_view::npos) {
        std::string own(selfExecutable.substr(0, slash + 1));
        own += kMainProgramFile;
        candidates.push_back(std::move(own));
    }
    // "./" keeps the name a path: it is never looked up on PATH.
    candidates.push_back("./" + std::string(kMainProgramFile));
    return candidates;
}

std::vector<ProgramVariable> ProgramVariables(const ProgramFlags& flags) {
    std::vector<ProgramVariable> variables;
    if (flags.ascii) variables.push_back({kAsciiVariable, "1"});
    if (flags.cursor) variables.push_back({kCursorVariable, "1"});
    return variables;
}

StartFailure StartProgram(const std::vector<std::string>& candidates, const ExecProgram& exec) {
    StartFailure failure;
    for (const std::string& path : candidates) {
        const int error = exec(path);
        const bool missing = error == ENOENT || error == ENOTDIR;
        if (failure.file.empty() || !missing) failure = {path, error};
        if (!missing) break;
    }
    return failure;
}

}  // namespace vocatrek
