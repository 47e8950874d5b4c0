#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ostream>

#include "cli/CommandLine.h"
#include "platform/FatalError.h"

namespace vocatrek::cli {

namespace {

// A file named on the command line, as a path that still names it after
// the working directory has changed.
std::string FromStartDirectory(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
    return std::string(cwd) + "/" + path;
}

CalendarDate Today() { return LocalDate(std::time(nullptr)); }

}  // namespace

int RunInvocation(const Invocation& invocation, FileIo& io, std::ostream& out, std::ostream& err) {
    Invocation inv = invocation;
    inv.importOptions.file = FromStartDirectory(inv.importOptions.file);
    inv.exportOptions.outputFile = FromStartDirectory(inv.exportOptions.outputFile);
    // The store works on names in the current directory (state files,
    // work files, the directory lock), so a command runs inside the data
    // directory; the files named on the command line were made absolute
    // above.
    if (!inv.dataDir.empty() && ::chdir(inv.dataDir.c_str()) != 0) {
        err << FatalError{"enter", inv.dataDir, errno, {}}.Message() << "\n";
        return kFailed;
    }
    try {
        switch (inv.kind) {
            case Invocation::Kind::Export: return RunExport(io, inv.exportOptions, out, err);
            case Invocation::Kind::Import: return RunImport(io, inv.importOptions, out, err);
            case Invocation::Kind::Find: return RunFind(io, inv.findOptions, out, err);
            case Invocation::Kind::Due: return RunDue(io, inv.dueOptions, Today(), out, err);
            case Invocation::Kind::Log:
                return RunLog(io, inv.logOptions, Today(), [](const char* name) { return std::getenv(name); }, out,
                              err);
            case Invocation::Kind::Contact: return RunContact(io, inv.contactOptions, Today(), out, err);
            case Invocation::Kind::Check: return RunCheck(io, out, err);
            case Invocation::Kind::Finished:
            case Invocation::Kind::Interactive:
            case Invocation::Kind::Where: break;
        }
    } catch (const FatalError& e) {
        err << e.Message() << "\n";
        return kFailed;
    }
    return inv.status;
}

}  // namespace vocatrek::cli
