// vocatrek: the launcher. Chooses the data directory, makes sure the main
// program can be run, shows the splash screen, waits for the space bar and
// runs the main program in its place, inside the data directory; or, given
// a command of the command line, runs that (in the data directory when it
// uses one) and ends with its exit status.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>

#include "ListDate.h"
#include "cli/BashCompletion.h"
#include "cli/CommandLine.h"
#include "cli/output/CharsetOutput.h"
#include "cli/output/OutputBuffer.h"
#include "cli/output/Pager.h"
#include "launcher/DataDirectory.h"
#include "launcher/start/ProgramCheck.h"
#include "launcher/start/ProgramStart.h"
#include "launcher/splash/Splash.h"
#include "platform/FatalError.h"
#include "platform/terminal/RunOnTerminal.h"
#include "store/DataDirectory.h"
#include "store/files/FileIo.h"
#include "text/TerminalText.h"
#include "tui/Toolkit.h"

namespace {

// One step of a rising picture, paced like the original hardware: the
// logo rises in about a second. Typed keys wait in the terminal meanwhile.
constexpr std::chrono::milliseconds kStepTime{60};

// The resolved path of this executable (through any symbolic link, such
// as bin/vocatrek); empty when it cannot be read.
std::string SelfExecutable() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof path) return {};
    return std::string(path, static_cast<std::size_t>(n));
}

std::string CurrentDirectory() {
    char path[4096];
    return ::getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string(".");
}

// A line of the launcher's own on standard error, in the set the
// command line prints in.
void Say(const std::string& utf8, vocatrek::TerminalCharset set) {
    std::fprintf(stderr, "%s\n", vocatrek::InTerminalCharset(utf8, set).c_str());
}

// The one line, on a terminal given back (or never taken); status 1.
int SayCannotRun(const vocatrek::StartFailure& failure, vocatrek::TerminalCharset set) {
    Say(vocatrek::FatalError{"run", failure.file, failure.error, ""}.Message(), set);
    return 1;
}

// A command; its text through the pager when it pages (log, help) and
// standard output is a terminal.
int RunCommand(const vocatrek::cli::Invocation& invocation, vocatrek::FileIo& io) {
    using namespace vocatrek;
    const std::optional<std::vector<std::string>> pager =
        invocation.parsed->Output() == cli::CommandOutput::PagedText && ::isatty(STDOUT_FILENO) == 1
            ? cli::PagerWords(std::getenv("PAGER"))
            : std::nullopt;
    if (!pager) return cli::RunInvocation(invocation, io, std::cout, std::cerr);
    cli::PagerStreamBuf paged(*pager, STDOUT_FILENO, std::cerr, invocation.charset);
    std::ostream out(&paged);
    const int status = cli::RunInvocation(invocation, io, out, std::cerr);
    paged.Finish();
    return status;
}

// The command line parsed. What the parser says (help, the version, a
// wrong usage) waits until --ascii is known, then comes in the set the
// command line prints in.
vocatrek::cli::Invocation ParseAndTell(int argc, char** argv, const vocatrek::EnvironmentLookup& environment) {
    using namespace vocatrek;
    std::ostringstream parsedOut, parsedErr;
    cli::Invocation invocation = cli::ParseCommandLine(argc, argv, parsedOut, parsedErr);
    invocation.charset = cli::PrintedCharset(environment, invocation.ascii);
    // The bash completion script is a file the build installs, not text.
    const bool script = argc == 2 && std::string_view(argv[1]) == cli::kBashCompletionOption;
    cli::CharsetStream out(std::cout, script ? TerminalCharset::Utf8 : invocation.charset);
    cli::CharsetStream err(std::cerr, invocation.charset);
    out.stream() << parsedOut.str();
    err.stream() << parsedErr.str();
    out.Finish();
    err.Finish();
    return invocation;
}

// The status, unless standard output could not take what was written
// to it: then its one line, and a failure.
int ToldOutput(int status, const vocatrek::cli::DescriptorStreamBuf& standardOutput, vocatrek::TerminalCharset set) {
    using namespace vocatrek;
    if (std::cout.flush()) return status;
    Say(FatalError{"write", "standard output", standardOutput.error(), {}}.Message(), set);
    return cli::kFailed;
}

// The main program's data directory made the current one, and what it
// is told through its environment set; the status of a failure, told.
std::optional<int> EnterDataDirectory(const vocatrek::DataDirectory& data, const vocatrek::cli::Invocation& invocation,
                                      const vocatrek::EnvironmentLookup& environment, vocatrek::FileIo& io) {
    using namespace vocatrek;
    // The program reads and writes its data files in the current
    // directory, so it is started inside the data directory.
    if (::chdir(data.path.c_str()) != 0) {
        Say(FatalError{"enter", data.path, errno, {}}.Message(), invocation.charset);
        return cli::kFailed;
    }
    // A default directory without a single state file is new to the user:
    // the program says where it is, once.
    if (data.source == DataSource::Default && !HoldsStateFile(io, "."))
        ::setenv(kNewDataDirectoryVariable, ShownPath(data.path, environment).c_str(), 1);
    else
        ::unsetenv(kNewDataDirectoryVariable);
    for (const ProgramVariable& variable : ProgramVariables({.ascii = invocation.ascii, .cursor = invocation.cursor}))
        ::setenv(variable.name, variable.value, 1);
    return std::nullopt;
}

// The splash on the terminal, then the main program in the launcher's
// place; returns only when it could not be started.
int StartMainProgram(vocatrek::TerminalCharset set) {
    using namespace vocatrek;
    const std::vector<std::string> candidates = ProgramCandidates(SelfExecutable());
    // Nothing to start: said at once, before the terminal is touched.
    if (const auto failure = CheckProgram(candidates)) return SayCannotRun(*failure, set);
    return RunOnTerminal([&](TerminalMachine& machine) {
        Toolkit tk(machine);
        RunSplash(tk, kListDate, [] { std::this_thread::sleep_for(kStepTime); });
        // The space bar that ended the splash reaches the main program too,
        // ahead of the keys typed after it.
        machine.UnreadLastKey();
        const StartFailure failure = StartProgram(candidates, [&](const std::string& path) {
            // The main program takes the terminal as the splash leaves it:
            // its screen, its modes and the keys typed ahead.
            machine.HandOver();
            char* const programArgv[] = {const_cast<char*>(path.c_str()), nullptr};
            ::execv(path.c_str(), programArgv);
            return errno;
        });
        machine.Restore();
        return SayCannotRun(failure, set);
    });
}

// A command, or the main program, run in the data directory chosen (a
// command that uses none runs where it was started).
int Launch(vocatrek::cli::Invocation& invocation, const vocatrek::EnvironmentLookup& environment) {
    using namespace vocatrek;
    const bool command = invocation.kind == cli::Invocation::Kind::Command;
    PosixFileIo io;
    if (command) {
        // Past a file-size limit (ulimit -f) SIGXFSZ would end the command
        // in the middle of a write with nothing said; ignored, the write
        // fails (EFBIG) and the command tells it in its one line.
        std::signal(SIGXFSZ, SIG_IGN);
        // The command tells a failing write of its output itself.
        if (invocation.command->data == cli::DataDirectoryUse::None) return RunCommand(invocation, io);
    }
    const DataDirectory data = ChooseDataDirectory(invocation.dataDir, environment, CurrentDirectory(), io);
    if (const auto problem = PrepareDataDirectory(data)) {
        Say(*problem, invocation.charset);
        return cli::kFailed;
    }
    invocation.dataDir = data.path;
    if (command) return RunCommand(invocation, io);
    if (const std::optional<int> refused = EnterDataDirectory(data, invocation, environment, io)) return *refused;
    return StartMainProgram(invocation.charset);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vocatrek;
    // Standard output written straight to its descriptor, so a failing
    // write is told with the system's cause (a full disk, a closed pipe).
    cli::DescriptorStreamBuf standardOutput(STDOUT_FILENO);
    std::streambuf* const previous = std::cout.rdbuf(&standardOutput);
    struct PutBack {
        std::streambuf* buffer;
        ~PutBack() { std::cout.rdbuf(buffer); }
    } putBack{previous};
    const EnvironmentLookup environment = [](const char* name) { return std::getenv(name); };
    cli::Invocation invocation = ParseAndTell(argc, argv, environment);
    if (invocation.kind == cli::Invocation::Kind::Finished)
        return ToldOutput(invocation.status, standardOutput, invocation.charset);
    return Launch(invocation, environment);
}
