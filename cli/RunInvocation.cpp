#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <ostream>

#include "cli/CommandLine.h"
#include "cli/output/OutputBuffer.h"
#include "text/TerminalText.h"
#include "platform/FatalError.h"
#include "store/history/HistoryJob.h"

namespace vocatrek::cli {

namespace {

// A file named on the command line, as a path that still names it after
// the working directory has changed ("-", standard input or output, stays).
std::string FromStartDirectory(const std::string& path) {
    if (path.empty() || path == "-" || path.front() == '/') return path;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
    return std::string(cwd) + "/" + path;
}

CalendarDate Today() { return LocalDate(std::time(nullptr)); }

// A change of shops and history that a stopped copy left half done is
// made whole before a command reads or writes either; false when the
// wait for another copy was given up (--no-wait), which is told.
bool FinishChangeLeftOver(const Invocation& inv, FileIo& io, std::ostream& err) {
    switch (inv.kind) {
        case Invocation::Kind::Finished:
        case Invocation::Kind::Interactive:
        case Invocation::Kind::Where: return true;
        default: break;
    }
    const bool noWait = inv.kind == Invocation::Kind::Import ? inv.importOptions.noWait
                        : inv.kind == Invocation::Kind::Contact ? inv.contactOptions.noWait
                                                                : false;
    WaitForOtherCopy waiter(noWait, err, SleepFor);
    if (FinishUnfinishedChange(io, &waiter) == LockOutcome::Held) return true;
    err << TerminalText("vocatrek: another copy of vocatrek is working in " + waiter.directory() +
                        ": a change it left unfinished is not finished yet")
        << "\n";
    return false;
}

}  // namespace

int RunInvocation(const Invocation& invocation, FileIo& io, std::ostream& out, std::ostream& err) {
    Invocation inv = invocation;
    inv.importOptions.file = FromStartDirectory(inv.importOptions.file);
    inv.exportOptions.outputFile = FromStartDirectory(inv.exportOptions.outputFile);
    inv.logOptions.outputFile = FromStartDirectory(inv.logOptions.outputFile);
    // The store works on names in the current directory (state files,
    // work files, the directory lock), so a command runs inside the data
    // directory; the files named on the command line were made absolute
    // above.
    if (!inv.dataDir.empty() && ::chdir(inv.dataDir.c_str()) != 0) {
        err << FatalError{"enter", inv.dataDir, errno, {}}.Message() << "\n";
        return kFailed;
    }
    int status = inv.status;
    try {
        if (!FinishChangeLeftOver(inv, io, err)) return kFailed;
        switch (inv.kind) {
            case Invocation::Kind::Export: status = RunExport(io, inv.exportOptions, out, err); break;
            case Invocation::Kind::Import: status = RunImport(io, inv.importOptions, out, err); break;
            case Invocation::Kind::Find: status = RunFind(io, inv.findOptions, out, err); break;
            case Invocation::Kind::Due: status = RunDue(io, inv.dueOptions, Today(), out, err); break;
            case Invocation::Kind::Log:
                status = RunLog(io, inv.logOptions, Today(), [](const char* name) { return std::getenv(name); },
                                out, err);
                break;
            case Invocation::Kind::Contact: status = RunContact(io, inv.contactOptions, Today(), out, err); break;
            case Invocation::Kind::Check: status = RunCheck(io, out, err); break;
            case Invocation::Kind::Finished:
            case Invocation::Kind::Interactive:
            case Invocation::Kind::Where: return inv.status;
        }
        // What a command wrote straight to out (a summary line) reaches it
        // here, and a failure is told like any other.
        if (!out.flush()) {
            const int error = StreamWriteError(out);
            throw FatalError{"write", "standard output", error, error == 0 ? "the output was not taken" : ""};
        }
    } catch (const FatalError& e) {
        err << TerminalText(e.Message()) << "\n";
        return kFailed;
    } catch (const std::bad_alloc&) {
        err << "vocatrek: out of memory\n";
        return kFailed;
    }
    return status;
}

}  // namespace vocatrek::cli
