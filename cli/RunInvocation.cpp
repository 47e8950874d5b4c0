#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <new>
#include <ostream>

#include "cli/CommandLine.h"
#include "cli/output/CharsetOutput.h"
#include "cli/output/OutputBuffer.h"
#include "text/TerminalText.h"
#include "platform/FatalError.h"
#include "store/history/HistoryJob.h"
#include "cli/WaitForOtherCopy.h"

namespace vocatrek::cli {

namespace {

// The directory the command line was given in; empty when it cannot be
// told.
std::string CurrentDirectory() {
    char cwd[4096];
    return ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : std::string();
}

// A change of shops and history that a stopped copy left half done is
// made whole before a command that works in the data directory reads or
// writes either (waiting for another copy as a change does, told after a
// second); false when that failed, which is told.
bool FinishChangeLeftOver(const Invocation& inv, FileIo& io, std::ostream& err) {
    if (inv.command->data != DataDirectoryUse::Entered) return true;
    WaitForOtherCopy waiter(false, err, SleepFor);
    return FinishUnfinishedChange(io, &waiter) == LockOutcome::Held;
}

// The command, inside the data directory when it uses one.
int RunInDataDirectory(const Invocation& inv, FileIo& io, std::ostream& out, std::ostream& err) {
    const CommandContext context{.io = io,
                                 .out = out,
                                 .err = err,
                                 .today = LocalDate(std::time(nullptr)),
                                 .getenv = [](const char* name) { return std::getenv(name); },
                                 .startDirectory = CurrentDirectory(),
                                 .dataDirectory = inv.dataDir};
    // The store works on names in the current directory (state files,
    // work files, the directory lock), so a command runs inside the data
    // directory; the files named on the command line are made absolute
    // from the start directory by the commands (FromStartDirectory).
    if (inv.command->data == DataDirectoryUse::Entered && !inv.dataDir.empty() && ::chdir(inv.dataDir.c_str()) != 0) {
        err << FatalError{"enter", inv.dataDir, errno, {}}.Message() << "\n";
        return kFailed;
    }
    int status = kDone;
    try {
        if (!FinishChangeLeftOver(inv, io, err)) return kFailed;
        status = inv.parsed->Run(context);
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

}  // namespace

std::string CommandContext::FromStartDirectory(const std::string& path) const {
    if (path.empty() || path == "-" || path.front() == '/' || startDirectory.empty()) return path;
    return startDirectory + "/" + path;
}

int RunInvocation(const Invocation& inv, FileIo& io, std::ostream& givenOut, std::ostream& givenErr) {
    if (inv.kind != Invocation::Kind::Command) return inv.status;
    // Text for a person in the terminal's set; the bytes of a format as
    // they are.
    CharsetStream printedErr(givenErr, inv.charset);
    CharsetStream printedOut(givenOut, inv.parsed->Output() == CommandOutput::Data ? TerminalCharset::Utf8 : inv.charset);
    const int status = RunInDataDirectory(inv, io, printedOut.stream(), printedErr.stream());
    printedOut.Finish();
    printedErr.Finish();
    return status;
}

}  // namespace vocatrek::cli
