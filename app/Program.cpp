#include "app/Program.h"

#include <unistd.h>

#include <climits>

#include "app/ProgramState.h"
#include "app/StartUp.h"
#include "tui/Services.h"

namespace vocatrek {

std::string OwnDirectory() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string exe(path, static_cast<std::size_t>(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash == 0 ? 1 : slash);
}

int RunMainProgram(Machine& machine, FileIo& io, const std::string& programDirectory) {
    Toolkit tk(machine);
    ProgramState ps(tk, io);
    ps.ProgramDirectory = programDirectory;
    StartUp(ps);
    ReadKey(tk);
    return 0;
}

}  // namespace vocatrek
